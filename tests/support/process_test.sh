# Helpers for the shell tests that run the real executable; source this file.
# fail records a failure and goes on; free_port prints a loopback port that nothing
# listens on (0 when none was found).
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Ports come from below the system's range for outgoing connections, so a client socket
# of a test running beside this one cannot hold the port when the program binds it.
free_port() {
  local port low=32768
  read -r low _ < /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || true
  [ "$low" -gt 11000 ] || low=32768
  for _ in $(seq 1 50); do
    port=$((10000 + RANDOM % (low - 10000)))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
  echo 0
}

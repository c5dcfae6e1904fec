# Helpers for the shell tests that run the real executable; source this file.
# fail records a failure and goes on; free_port prints a loopback port that nothing
# listens on (0 when none was found).
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

free_port() {
  local port
  for _ in $(seq 1 50); do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
  echo 0
}

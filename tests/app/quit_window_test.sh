#!/usr/bin/env bash
# Quitting always ends the program within a few seconds (the window under a virtual
# display): signals at random moments of its start-up, and a signal while the page's
# update check waits for an update server that never answers.
# Usage: quit_window_test.sh <path to quorvane> <path to silent_listener>
set -u
exe=$(realpath "$1")
listener_exe=$(realpath "$2")
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "[  SKIPPED ] no display and no xvfb-run"; exit 0; }
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
export WEBKIT_DISABLE_COMPOSITING_MODE=1 GSETTINGS_BACKEND=memory
home=$(mktemp -d)
pid="" listener=""
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "$listener" ] && kill "$listener" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../support/process_test.sh"

"$listener_exe" >"$home/listener" &
listener=$!
for _ in $(seq 1 100); do [ -s "$home/listener" ] && break; sleep 0.05; done
export HOME="$home" LANG=C.UTF-8 QUORVANE_NOTIFY_PORT=$(free_port)
export QUORVANE_UPDATE_BASE="http://127.0.0.1:$(head -n 1 "$home/listener")"
unset QUORVANE_SHELL

ended_within() {
  local i
  for i in $(seq 1 $(($1 * 20))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      pid=""
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# Signals at random moments of the window's start-up.
for i in 1 2 3 4; do
  "$exe" >"$home/out" 2>&1 &
  pid=$!
  sleep "$((RANDOM % 2)).$(printf '%03d' $((RANDOM % 1000)))"
  kill -TERM "$pid"
  ended_within 5 || { fail "signal $i at a random moment: still running 5 s later"; kill -9 "$pid"; pid=""; }
done

# The page checks for updates shortly after it starts; the server never answers.
"$exe" >"$home/out" 2>&1 &
pid=$!
for _ in $(seq 1 600); do grep -q accepted "$home/listener" && break; sleep 0.1; done
if grep -q accepted "$home/listener"; then
  kill -TERM "$pid"
  if ended_within 5; then
    [ "$status" = 0 ] || fail "a signal with a call in flight: status $status"
  else
    fail "a signal with a call in flight: still running 5 s later"
  fi
else
  fail "the page's update check did not start: $(cat "$home/out")"
fi

[ "$failures" = 0 ] && echo "ok"
[ "$failures" = 0 ]

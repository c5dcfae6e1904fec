#!/usr/bin/env bash
# Quitting always ends the program within a few seconds (the browser shell): a signal
# during start-up, before the page server listens, is not lost; signals at random moments
# of start-up under load end it; so do a signal and App.QuitApp while a bridge call hangs on
# an update server that never answers.
# Usage: quit_test.sh <path to quorvane> <path to silent_listener>
set -u
exe=$(realpath "$1")
listener_exe=$(realpath "$2")
home=$(mktemp -d)
pid="" listener="" reader="" burners=()
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  for p in $listener $reader "${burners[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../support/process_test.sh"

"$listener_exe" >"$home/listener" &
listener=$!
for _ in $(seq 1 100); do [ -s "$home/listener" ] && break; sleep 0.05; done
export HOME="$home" QUORVANE_SHELL=browser QUORVANE_NOTIFY_PORT=$(free_port)
export QUORVANE_UPDATE_BASE="http://127.0.0.1:$(head -n 1 "$home/listener")"

# ended_within SECONDS: whether the program has ended by then; its status in $status.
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

start() {
  QUORVANE_LISTEN=127.0.0.1:0 "$exe" >"$home/out" 2>"$home/err" &
  pid=$!
}

serving() {
  for _ in $(seq 1 300); do grep -q '^serving ' "$home/out" && break; sleep 0.05; done
  line=$(grep -m1 '^serving ' "$home/out") || { fail "did not start: $(cat "$home/out" "$home/err")"; return 1; }
  url=${line#serving }
  port=${url#http://127.0.0.1:}
  port=${port%%/*}
  token=${url##*token=}
}

call() {  # pkg type method: a bridge call in the background
  curl -s -m 120 -X POST -H "X-Bridge-Token: $token" -H 'Content-Type: application/json' \
    --data "{\"id\":1,\"pkg\":\"$1\",\"type\":\"$2\",\"method\":\"$3\",\"args\":[]}" \
    "http://127.0.0.1:$port/_bridge/call" >/dev/null 2>&1 &
}

# 1. A signal that arrives while the page server is bound but not yet listening. The
# program's standard output is a full pipe, so it stops at its serving line, just before
# it listens, until the test reads the pipe after the signal. (A quit before the server
# is even bound is the browser shell test's.)
port=$(free_port)
mkfifo "$home/fifo"
exec {keep}<>"$home/fifo"
head -c 65536 /dev/zero >&$keep
QUORVANE_LISTEN=127.0.0.1:$port "$exe" >"$home/fifo" 2>"$home/err" &
pid=$!
hexport=$(printf ':%04X' "$port")
for _ in $(seq 1 300); do grep -q "^ *[0-9]*: 0100007F$hexport 00000000:0000 0A" /proc/net/tcp && break; sleep 0.05; done
grep -q "^ *[0-9]*: 0100007F$hexport 00000000:0000 0A" /proc/net/tcp || fail "the page server did not bind"
sleep 0.2
kill -TERM "$pid"
sleep 0.3
cat <&$keep >/dev/null &
reader=$!
if ended_within 5; then
  [ "$status" = 0 ] || fail "a signal before listening: status $status"
  grep -q 'quitting took longer' "$home/err" && fail "a signal before listening: ended only by the deadline"
else
  fail "a signal before listening: still running 5 s later"
  kill -9 "$pid"; pid=""
fi
kill "$reader" 2>/dev/null; reader=""
exec {keep}>&-

# 2. Signals at random moments of start-up, with the processors busy.
for _ in 1 2; do (while :; do :; done) & burners+=($!); done
for i in $(seq 1 8); do
  start
  sleep "$(printf '0.%03d' $((RANDOM % 700)))"
  kill -TERM "$pid"
  ended_within 5 || { fail "signal $i at a random moment: still running 5 s later"; kill -9 "$pid"; pid=""; }
done
kill "${burners[@]}" 2>/dev/null
burners=()

# 3. A signal, and then App.QuitApp, while a call waits for an update server that never
# answers.
for how in signal QuitApp; do
  start
  serving || break
  before=$(grep -c accepted "$home/listener")
  call update Updater CheckUpdate
  for _ in $(seq 1 100); do [ "$(grep -c accepted "$home/listener")" -gt "$before" ] && break; sleep 0.05; done
  [ "$(grep -c accepted "$home/listener")" -gt "$before" ] || fail "$how: the update check did not start"
  if [ "$how" = signal ]; then kill -TERM "$pid"; else call app App QuitApp; fi
  if ended_within 5; then
    [ "$status" = 0 ] || fail "$how with a call in flight: status $status"
  else
    fail "$how with a call in flight: still running 5 s later"
    kill -9 "$pid"; pid=""
  fi
done

[ "$failures" = 0 ] && echo "ok"
[ "$failures" = 0 ]

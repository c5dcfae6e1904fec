#!/usr/bin/env bash
# Against the real executable: 200 idle and a few slow connections to the launcher port
# do not keep a launcher request from being answered, nor 200 idle connections to the
# page server the page; a failed start ends non-zero.
# Usage: starvation_test.sh <path to quorvane>
set -u
exe=$(realpath "$1")
home=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  jobs -p | xargs -r kill 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../support/process_test.sh"
notify_port=$(free_port)
export HOME="$home" QUORVANE_SHELL=browser QUORVANE_LISTEN=127.0.0.1:0 QUORVANE_NOTIFY_PORT=$notify_port

"$exe" >"$home/out" 2>&1 &
pid=$!
for _ in $(seq 1 300); do grep -q '^serving ' "$home/out" && break; sleep 0.1; done
line=$(grep -m1 '^serving ' "$home/out") || { echo "did not start: $(cat "$home/out")"; exit 1; }
for _ in $(seq 1 100); do (exec 3<>"/dev/tcp/127.0.0.1/$notify_port") 2>/dev/null && break; sleep 0.1; done

# 200 connections that send nothing, 8 that send a header byte now and then.
idle=()
for _ in $(seq 1 200); do
  exec {fd}<>"/dev/tcp/127.0.0.1/$notify_port" || break
  idle+=("$fd")
done
[ "${#idle[@]}" = 200 ] || fail "opened only ${#idle[@]} idle connections"
for _ in $(seq 1 8); do
  (
    exec 3<>"/dev/tcp/127.0.0.1/$notify_port"
    printf 'GET /notify?page=slow HTTP/1.1\r\n' >&3
    while printf 'X' >&3 2>/dev/null; do sleep 0.5; done
  ) &
done
sleep 0.5

err=$(timeout 30 "$exe" -s -page regex 2>&1); status=$?
[ "$status" = 0 ] || fail "launcher request with 208 connections open: status $status: $err"

for fd in "${idle[@]}"; do exec {fd}>&-; done

# The same against the page server: 200 idle connections, then the page is still served.
port=${line#serving http://127.0.0.1:}
port=${port%%/*}
idle=()
for _ in $(seq 1 200); do
  exec {fd}<>"/dev/tcp/127.0.0.1/$port" || break
  idle+=("$fd")
done
exec {page}<>"/dev/tcp/127.0.0.1/$port"
printf 'GET / HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nConnection: close\r\n\r\n' "$port" >&$page
status_line=$(timeout 30 head -n 1 <&$page)
[[ "$status_line" == "HTTP/1.1 200"* ]] || fail "page with 200 idle connections open: '$status_line'"
exec {page}>&-
for fd in "${idle[@]}"; do exec {fd}>&-; done

# A second instance on the same page port cannot start: a message and a non-zero status.
err=$(QUORVANE_LISTEN=127.0.0.1:$port QUORVANE_NOTIFY_PORT=$(free_port) timeout 30 "$exe" 2>&1); status=$?
[ "$status" != 0 ] || fail "a start that cannot listen ended with status 0"
[[ "$err" == *"Error: cannot listen on 127.0.0.1:$port"* ]] || fail "second instance said: $err"

[ "$failures" = 0 ] && echo "ok"
[ "$failures" = 0 ]

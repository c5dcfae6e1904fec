#!/usr/bin/env bash
# Runs the real executable and reads the log it leaves in its working folder: two
# instances started in one folder append to the same ./log/quorvane.log, the second one
# warns that the launcher port is taken, both log their start and their quit, and every
# line has the logger's fixed layout. Launcher modes leave no log behind.
# Usage: program_log_test.sh <path to quorvane>
set -u
exe=$(realpath "$1")
home=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$home"
}
trap cleanup EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../support/process_test.sh"
notify_port=$(free_port)
work="$home/work"
mkdir -p "$work"
cd "$work" || exit 1
export HOME="$home" QUORVANE_SHELL=browser QUORVANE_LISTEN=127.0.0.1:0 QUORVANE_NOTIFY_PORT=$notify_port
export QUORVANE_ANALYTICS_URL=http://127.0.0.1:9/ QUORVANE_UPDATE_BASE=http://127.0.0.1:9

# A launcher query writes its items and nothing else: no log folder appears.
"$exe" -s -query json >/dev/null
[ -e "$work/log" ] && fail "a launcher query created $(ls -R "$work/log")"

start() {  # start <output file> [TZ]: runs an instance, waits until it serves its pages
  TZ=${2:-UTC} "$exe" >"$1" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 300); do grep -q '^serving ' "$1" && return 0; sleep 0.1; done
  fail "did not start: $(cat "$1")"
  return 1
}
start "$home/first" || exit 1
for _ in $(seq 1 100); do (exec 3<>"/dev/tcp/127.0.0.1/$notify_port") 2>/dev/null && break; sleep 0.1; done
# The second one in a zone eight hours east of UTC, where times carry the offset.
start "$home/second" CST-8 || exit 1
for _ in $(seq 1 100); do grep -q 'is taken' "$work/log/quorvane.log" 2>/dev/null && break; sleep 0.1; done
for pid in "${pids[@]}"; do kill -TERM "$pid"; done
for pid in "${pids[@]}"; do wait "$pid" || fail "instance $pid ended with status $?"; done
pids=()

log="$work/log/quorvane.log"
[ -f "$log" ] || { echo "FAIL: no $log; the folder holds: $(ls -A "$work")"; exit 1; }
[ -e "$home/log" ] && fail "a log folder appeared in the home folder instead of the working folder"

# "%-25s %-5s %-12s %-18s - %s": time with zone, level, call site, [global], message.
time_re='^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(Z     |[+-][0-9]{2}:[0-9]{2})$'
site_re='^[A-Za-z0-9_.]+\.cpp:[0-9]+ *$'
count=0
while IFS= read -r line; do
  count=$((count + 1))
  time=${line:0:25} level=${line:26:5} rest=${line:32}
  site=${rest%% \[global\]*}
  after=${rest:${#site}}
  [[ "$time" =~ $time_re ]] || fail "time field: '$line'"
  [[ "${line:25:1}${line:31:1}" == "  " ]] || fail "field separators: '$line'"
  [[ "$level" == "INFO " || "$level" == "WARN " ]] || fail "level field: '$line'"
  [[ ${#site} -ge 12 && "$site" =~ $site_re ]] || fail "call site field: '$line'"
  [[ "$after" == " [global]           - "?* ]] || fail "prefix field: '$line'"
done <"$log"

grep -c ' - quorvane .* starting on linux_' "$log" | grep -qx 2 || fail "two start lines expected: $(cat "$log")"
grep -c 'main\.cpp:[0-9]* *\[global\] *- quit$' "$log" | grep -qx 2 || fail "two quit lines expected: $(cat "$log")"
grep -q "^.\{25\} WARN  main\.cpp:[0-9]* *\[global\] *- notify server: port $notify_port is taken" "$log" ||
  fail "no warning about the taken port: $(cat "$log")"
grep -q '^[0-9-]*T[0-9:]*+08:00 INFO  main\.cpp' "$log" || fail "no line with the zone offset: $(cat "$log")"
grep -q '^[0-9-]*T[0-9:]*Z      INFO  main\.cpp' "$log" || fail "no line in UTC: $(cat "$log")"
[ "$count" -ge 7 ] || fail "only $count lines: $(cat "$log")"
[ "$failures" = 0 ] && echo "log lines checked: $count"
[ "$failures" = 0 ]

#!/usr/bin/env bash
# Runs the real executable in its launcher modes with a temporary home folder.
# Usage: cli_test.sh <path to quorvane>
set -u
exe=$(realpath "$1")
home=$(mktemp -d)
started=""
cleanup() {
  [ -n "$started" ] && kill "$started" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
# A launcher port of its own (other instances here may hold the default): one below the
# range the system hands out to outgoing connections, on which nothing listens.
for _ in $(seq 50); do
  port=$((20000 + RANDOM % 12000))
  (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null || break
done
export HOME="$home" QUORVANE_SHELL=browser QUORVANE_LISTEN=127.0.0.1:0 QUORVANE_NOTIFY_PORT=$port
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$home/.quorvane"
cat >"$home/.quorvane/pages.json" <<'JSON'
[{"name":"json-editor","title":"JSON Editor","keyword":"json, 格式化"},{"name":"text-diff","title":"Text Diff","keyword":"文本, 差异, 对比, diff, text, compare"}]
JSON

# -s -query: the matching items, one line, status 0.
out=$("$exe" -s -query diff); status=$?
expected='{"items":[{"title":"Text Diff","keyword":"文本, 差异, 对比, diff, text, compare","subtitle":"Text Diff","arg":"text-diff"}]}'
[ "$status" = 0 ] || fail "-s -query: status $status"
[ "$out" = "$expected" ] || fail "-s -query diff printed: $out"
out=$("$exe" --s --query=JSON); [ -n "$out" ] && [[ "$out" == *'"arg":"json-editor"'* ]] || fail "--query=JSON printed: $out"

# No match: no output at all, status 0.
bytes=$("$exe" -s -query nothing-matches | wc -c); status=${PIPESTATUS[0]}
[ "$status" = 0 ] && [ "$bytes" = 0 ] || fail "no match: status $status, $bytes bytes printed"

# -s alone: nothing happens, no settings file is written.
out=$("$exe" -s 2>&1); status=$?
[ "$status" = 0 ] && [ -z "$out" ] || fail "-s alone: status $status, output $out"
[ -e "$home/.quorvane/app.conf" ] && fail "-s wrote app.conf"

# An undeclared flag: usage on standard error, status 2; -h: status 0.
err=$("$exe" -s -bogus 2>&1 >/dev/null); status=$?
[ "$status" = 2 ] || fail "undeclared flag: status $status"
[[ "$err" == *"flag provided but not defined: -bogus"* && "$err" == *"-page string"* ]] || fail "usage: $err"
err=$("$exe" -page 2>&1 >/dev/null); status=$?
[ "$status" = 2 ] && [[ "$err" == *"flag needs an argument: -page"* ]] || fail "missing value: $status $err"
"$exe" -h >/dev/null 2>&1; status=$?
[ "$status" = 0 ] || fail "-h: status $status"

# -s -page with no running instance: a detached second process starts on the page.
if (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; then
  echo "port $port is in use here: the page-start check is skipped"
  [ "$failures" = 0 ] || exit 1
  exit 77
fi
"$exe" -s -page json-editor; status=$?
[ "$status" = 0 ] || fail "-s -page: status $status"
for _ in $(seq 1 100); do
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/exe" 2>/dev/null)" = "$exe" ] || continue
    args=$(tr '\0' ' ' <"$proc/cmdline" 2>/dev/null)
    [ "$args" = "$exe -page json-editor " ] || continue
    tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qx "HOME=$home" && started=${proc#/proc/}
  done
  [ -n "$started" ] && break
  sleep 0.1
done
if [ -z "$started" ]; then
  fail "no second process with -page json-editor"
else
  # The new instance takes the notify port; a further launcher call reaches it.
  for _ in $(seq 1 100); do
    (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break
    sleep 0.1
  done
  "$exe" -s -page regex; status=$?
  [ "$status" = 0 ] || fail "-s -page to a running instance: status $status"
  kill -0 "$started" 2>/dev/null || fail "the running instance ended"
  others=0
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/exe" 2>/dev/null)" = "$exe" ] || continue
    [ "${proc#/proc/}" = "$started" ] && continue
    tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qx "HOME=$home" && others=$((others + 1))
  done
  [ "$others" = 0 ] || fail "forwarding started another process"
fi

[ "$failures" = 0 ] && echo "cli: all checks passed"
[ "$failures" = 0 ]

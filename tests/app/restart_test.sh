#!/usr/bin/env bash
# RestartSelf: the first process ends with status 0 at once; its successor gets the same
# arguments, environment and standard output.
set -euo pipefail
probe=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
PROBE_OUT="$dir/out" PROBE_MARK="kept" "$probe" one "two words" --three > "$dir/stdout"
status=$?
[ "$status" -eq 0 ] || { echo "first process ended with $status"; exit 1; }
for _ in $(seq 100); do [ -s "$dir/out" ] && grep -q '^env' "$dir/out" && break; sleep 0.05; done
expected=$'arg one\narg two words\narg --three\nenv kept'
actual=$(grep -v '^pid' "$dir/out")
[ "$actual" = "$expected" ] || { echo "successor saw:"; cat "$dir/out"; exit 1; }
for _ in $(seq 100); do grep -q 'successor stdout' "$dir/stdout" && break; sleep 0.05; done
grep -q 'successor stdout' "$dir/stdout" || { echo "successor output not on the same stream"; exit 1; }
echo ok

#!/usr/bin/env bash
# Kills a process at random moments (0-400 ms, so that kills land before, between and
# after its replacements) while it replaces an executable again and again:
# every time, the executable is complete (the old or the new one) and runs.
set -euo pipefail
probe=$1
rounds=${2:-40}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
target="$dir/quorvane"
"$probe" write "$dir/A" A
"$probe" write "$dir/B" B
cp "$dir/A" "$target"
chmod 755 "$target"
seen_a=0 seen_b=0
for ((i = 0; i < rounds; i++)); do
  "$probe" loop "$target" &
  pid=$!
  sleep "0.$(printf '%03d' $((RANDOM % 400)))"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  if cmp -s "$target" "$dir/A"; then
    want=A seen_a=$((seen_a + 1))
  elif cmp -s "$target" "$dir/B"; then
    want=B seen_b=$((seen_b + 1))
  else
    echo "round $i: the executable is neither the old nor the new one ($(stat -c %s "$target") bytes)"
    exit 1
  fi
  out=$("$target")
  [ "$out" = "$want" ] || { echo "round $i: ran and printed '$out', expected '$want'"; exit 1; }
done
echo "ok: $rounds kills, old $seen_a times, new $seen_b times"

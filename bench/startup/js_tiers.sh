#!/usr/bin/env bash
# Runs js_tiers with the engine's default settings and with the product's, in turn, RUNS
# times each (default 5) under a virtual X server, and prints the median of each workload.
#   bench/startup/js_tiers.sh [JS_TIERS_EXE]
set -euo pipefail
exe=$(realpath "${1:-build/bench/startup/js_tiers}")
runs=${RUNS:-5}
if [ -z "${QUORVANE_BENCH_XVFB:-}" ]; then
  export QUORVANE_BENCH_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x800x24" env WEBKIT_DISABLE_COMPOSITING_MODE=1 \
    GSETTINGS_BACKEND=memory "$0" "$exe"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in $(seq 1 "$runs"); do
  timeout 120 "$exe" >>"$work/default"
  timeout 120 "$exe" --tuned >>"$work/tuned"
done
# Median per workload, from lines "name=ms name=ms ...".
medians() {
  tr ' ' '\n' <"$1" | awk -F= 'NF == 2 { v[$1] = v[$1] " " $2 } END {
    for (k in v) { n = split(substr(v[k], 2), a, " ")
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      printf "%s %s\n", k, (n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2) } }' | sort
}
echo "median ms over $runs runs (default settings / the product's settings):"
join <(medians "$work/default") <(medians "$work/tuned") |
  awk '{ printf "  %-8s %6s / %6s  (%+d ms)\n", $1, $2, $3, $3 - $2 }'

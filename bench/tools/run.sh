#!/usr/bin/env bash
# The new tools' benchmarks against build/quorvane (or $QUORVANE_EXE):
#   hash   SHA-256 of a 1 GB file over the bridge and on the command line vs sha256sum
#   pages  20 MB JSON → YAML and 20 MB HTML decode in the pages, in headless Chromium
# bench/tools/run.sh [hash|pages ...]   (default both; ROUNDS=N sets the rounds)
set -euo pipefail
cd "$(dirname "$0")/../../ui"
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(hash pages)
for c in "${cases[@]}"; do
  node "../bench/tools/$c.mjs"
done

#!/usr/bin/env bash
# Sym throughput through the bridge of the browser shell against `openssl enc`, as ratios
# from one run. Needs build/quorvane (or $QUORVANE_EXE), node and openssl.
#   bench/sym/run.sh [MEGABYTES...]     (default: 1 10; RUNS=N runs per case, default 5)
set -euo pipefail
exec node "$(dirname "$0")/bridge_bench.mjs" "$@"

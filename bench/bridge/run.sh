#!/usr/bin/env bash
# Bridge round-trip latency of the browser shell: build/quorvane (or $QUORVANE_EXE) must be
# built. CALLS=N changes the number of calls per case (default 1000).
set -euo pipefail
exec node "$(dirname "$0")/latency.mjs" "$@"

#!/usr/bin/env bash
# Large-text responsiveness of the encryption page beside a bare text area; see run.mjs.
#   bench/largetext/run.sh [MEGABYTES...]     (default: 2 20)
set -euo pipefail
exec node "$(dirname "$0")/run.mjs" "$@"

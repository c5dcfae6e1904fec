#!/usr/bin/env bash
# Large documents in the JSON editor, in headless Chromium against build/quorvane (or
# $QUORVANE_EXE) in browser mode. Prints, for each case, the longest main-thread stall
# and the time to a formatted document, and the ratio of that time to the same
# browser's JSON.parse + JSON.stringify of the document, measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/../../ui"
exec node ../bench/editors/run.mjs "$@"

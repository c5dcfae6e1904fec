#!/usr/bin/env bash
# The editor pages with large documents, against build/quorvane (or $QUORVANE_EXE):
#   bench/editors/run.sh [json xml …]   in headless Chromium (browser shell), see run.mjs
#   bench/editors/run.sh window         in the real window under a virtual display, see window.mjs
set -euo pipefail
cd "$(dirname "$0")/../../ui"
if [ "${1:-}" = window ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" env GSETTINGS_BACKEND=memory node ../bench/editors/window.mjs
fi
exec node ../bench/editors/run.mjs "$@"

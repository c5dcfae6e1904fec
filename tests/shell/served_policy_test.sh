#!/usr/bin/env bash
# The content policy the real executable serves with its page document (as a header and in
# the document's meta tag): scripts, styles, fonts and connections come from the bundle, the
# code editor's own release folder on the content network and, for connections, the
# exchange-rate service, never from a whole foreign host.
# Usage: served_policy_test.sh <path to quorvane>
set -u
exe=$(realpath "$1")
home=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../support/process_test.sh"
export HOME="$home" QUORVANE_SHELL=browser QUORVANE_LISTEN=127.0.0.1:0 QUORVANE_NOTIFY_PORT=$(free_port)

"$exe" >"$home/out" 2>&1 &
pid=$!
for _ in $(seq 1 300); do grep -q '^serving ' "$home/out" && break; sleep 0.1; done
line=$(grep -m1 '^serving ' "$home/out") || { echo "did not start: $(cat "$home/out")"; exit 1; }
url=${line#serving }

header=$(curl -s -D - -o "$home/index.html" "$url" | tr -d '\r' | sed -n 's/^[Cc]ontent-[Ss]ecurity-[Pp]olicy: //p')
meta=$(tr '\n' ' ' <"$home/index.html" | grep -o 'http-equiv="Content-Security-Policy"[^>]*' | sed -n 's/.*content="\([^"]*\)".*/\1/p')
[ -n "$header" ] || fail "no policy header"
[ "$header" = "$meta" ] || fail "header and meta tag differ: '$header' / '$meta'"

editor='https://cdn.jsdelivr.net/npm/monaco-editor@[0-9][0-9.]*/min/'
rates='https://api.exchangerate-api.com'
check() {  # directive, allowed network sources (extended regular expression)
  local directive=$1 allowed=$2 list source
  list=$(tr ';' '\n' <<<"$header" | sed 's/^ *//' | grep "^$directive " | cut -d' ' -f2-)
  [ -n "$list" ] || { fail "$directive missing from '$header'"; return; }
  for source in $list; do
    case "$source" in "'self'" | "'unsafe-inline'" | data: | blob:) continue ;; esac
    [[ "$source" =~ ^($allowed)$ ]] || fail "$directive allows $source"
  done
  grep -Eq "(^| )$editor( |$)" <<<"$list" || fail "$directive lacks the editor's folder: $list"
}
check script-src "$editor"
check style-src "$editor"
check font-src "$editor"
check connect-src "$editor|$rates"

[ "$failures" = 0 ] && echo "ok"
[ "$failures" = 0 ]

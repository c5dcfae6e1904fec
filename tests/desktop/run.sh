#!/usr/bin/env bash
# The real window under a virtual display: it starts, the pages publish their page list
# through the bridge, a launcher query and a launcher page request reach it, it carries
# its icon and the window class its desktop entry names, and the window's own close
# button (App.QuitApp) ends the program with status 0.
# Usage: tests/desktop/run.sh path/to/quorvane [screenshot-folder]
# QUORVANE_DESKTOP_ENTRY names the desktop entry to compare with (default: the one built
# beside the executable).
set -euo pipefail
exe=$(realpath "$1")
shots=$(realpath -m "${2:-$(dirname "$exe")/desktop}")

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$exe" "$shots"
fi
export WEBKIT_DISABLE_COMPOSITING_MODE=1

home=$(mktemp -d)
export HOME=$home LANG=C.UTF-8 LANGUAGE=en_US
mkdir -p "$shots"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
fail() {
  echo "desktop test: $*" >&2
  echo "--- program output:" >&2
  cat "$home/out.txt" >&2 || true
  exit 1
}

(cd "$home" && exec "$exe" > "$home/out.txt" 2>&1) &
pid=$!

for _ in $(seq 600); do [ -s "$home/.quorvane/pages.json" ] && break; sleep 0.1; done
[ -s "$home/.quorvane/pages.json" ] || fail "the page list was not published"
grep -q '"name":"json-editor"' "$home/.quorvane/pages.json" || fail "page list lacks json-editor"
echo "desktop test: page list published"

query=$("$exe" -s -query json)
echo "$query" | grep -q '"arg":"json-editor"' || fail "launcher query answered: $query"
echo "desktop test: launcher query answered"

# A page request is forwarded to the running window; no second window starts.
"$exe" -s -page regex || fail "-s -page failed"
sleep 1
[ "$(pgrep -x -f "$exe" | wc -l)" -eq 1 ] || fail "a second instance started"
echo "desktop test: page request forwarded"
sleep 1
import -window root "$shots/desktop.png" 2>/dev/null || true

# The page's close button calls App.QuitApp.
win=$(xdotool search --onlyvisible --name '^quorvane$' | tail -1)
[ -n "$win" ] || fail "no window named quorvane"
# Docks and task bars group the window with its menu entry and show its icon.
entry=${QUORVANE_DESKTOP_ENTRY:-$(ls "$(dirname "$exe")"/packaging/*.desktop 2>/dev/null | head -1)}
[ -f "$entry" ] || fail "no desktop entry to compare the window with"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
app_id=$(basename "$entry" .desktop)  # also the program name, the app id on Wayland
props=$(xprop -id "$win" WM_CLASS _NET_WM_ICON)
[[ "$props" == *"WM_CLASS(STRING) = \"$app_id\", \"$wm_class\""* ]] ||
  fail "window class is not $app_id, $wm_class: ${props:0:200}"
[[ "$props" == *"_NET_WM_ICON(CARDINAL) = "* ]] || fail "the window carries no icon: ${props:0:200}"
echo "desktop test: window class $wm_class and icon in place"
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "desktop test: window at $X,$Y size ${WIDTH}x$HEIGHT"
xdotool mousemove $((X + WIDTH - 20)) $((Y + 14))
sleep 0.3
xdotool click 1
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then fail "the window did not quit after its close button"; fi
wait "$pid" && status=0 || status=$?
pid=
[ "$status" -eq 0 ] || fail "ended with status $status"
echo "desktop test: quit through the close button, status 0; screenshot in $shots/desktop.png"

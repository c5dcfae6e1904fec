#!/usr/bin/env bash
# The Debian package: built by scripts/package (lintian finds no error), installed with
# dpkg on this machine, the installed program works (the window under Xvfb publishes its
# page list and answers a launcher query, its menu entry and icon are where the desktop
# looks), and removing it leaves none of its files behind.
# Needs root; skipped (status 77) otherwise, or when a quorvane package is installed
# already (someone else's: it is left alone).
# Usage: deb_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source=$(realpath "$1") build=$(realpath "$2")
if [ "$(id -u)" != 0 ]; then
  echo "deb test: skipped: installing a package needs root"
  exit 77
fi
work=$(mktemp -d)
installed=no
cleanup() {
  # The package lock is open on descriptor 9 by then (and may be held already).
  if [ "$installed" = yes ]; then flock 9 && dpkg -r quorvane >/dev/null 2>&1; fi
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

BUILD_DIR=$build "$source/scripts/package" --no-build "$work" >"$work/package.log" 2>&1 ||
  { cat "$work/package.log"; echo "FAIL: scripts/package"; exit 1; }
deb=$(ls "$work"/quorvane_*_*.deb)
version=$("$build/quorvane" --version | sed 's/^quorvane //')
[ "$(basename "$deb")" = "quorvane_${version}_$(dpkg --print-architecture).deb" ] || fail "package named $(basename "$deb")"
grep '^lintian: ' "$work/package.log" | grep -v 'running with root privileges' || true
grep -q '^lintian: E: ' "$work/package.log" && fail "lintian errors"
# Dependencies come from the embedded modules too: the window needs WebKitGTK, the
# command line JavaScriptCore, picture decoding libjpeg.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libwebkit2gtk-4.1-0 libgtk-3-0 libjavascriptcoregtk-4.1-0 libsoup-3.0-0 libarchive13 libjpeg62-turbo libstdc++6 glib-networking; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

# Install: another test run or an apt-get may hold dpkg; the lock other users of this
# machine take for package installs keeps them apart. It is held until the package is
# removed again, so that a test run beside this one waits instead of finding the package
# installed and skipping.
exec 9>/tmp/apt.lock
flock 9
if dpkg-query -W -f='${db:Status-Status}' quorvane 2>/dev/null | grep -qx installed; then
  echo "deb test: skipped: a quorvane package is already installed here; it is left alone"
  exit 77
fi
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
installed=yes
files=$(dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | grep -v '/$')

[ "$(command -v quorvane)" = /usr/bin/quorvane ] || fail "quorvane is not on the search path"
out=$(/usr/bin/quorvane --version) && [ "$out" = "quorvane $version" ] || fail "installed --version: $out"
entry=/usr/share/applications/app.quorvane.quorvane.desktop
[ -f "$entry" ] && desktop-file-validate "$entry" || fail "no valid menu entry at $entry"
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 48x48 256x256; do
  [ -f "/usr/share/icons/hicolor/$size/apps/$icon.png" ] || fail "no $size icon named $icon"
done
[ -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon named $icon"
man -w quorvane >/dev/null 2>&1 || fail "man does not find quorvane(1)"

# The installed window, on a launcher port of its own (another program may hold the default):
# one below the range the system hands out to outgoing connections, which may take any
# port in it, and on which nothing listens.
for _ in $(seq 50); do
  port=$((20000 + RANDOM % 12000))
  (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null || break
done
QUORVANE_NOTIFY_PORT=$port QUORVANE_DESKTOP_ENTRY=$entry \
  "$source/tests/desktop/run.sh" /usr/bin/quorvane "$work/shots" >"$work/desktop.log" 2>&1 ||
  { cat "$work/desktop.log"; fail "the installed window"; }
grep -a '^desktop test:' "$work/desktop.log"

# Removal leaves nothing of the package.
dpkg -r quorvane >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r"; }
installed=no
flock -u 9
status=$(dpkg-query -W -f='${db:Status-Status}' quorvane 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] || fail "after removal dpkg says: $status"
left=""
for f in $files; do [ -e "$f" ] && left="$left $f"; done
[ -z "$left" ] || fail "left behind:$left"
[ -e /usr/share/doc/quorvane ] && fail "left behind: /usr/share/doc/quorvane"

[ "$failures" = 0 ] && echo "deb: all checks passed"
[ "$failures" = 0 ]

#!/usr/bin/env bash
# The install rules: `cmake --install` into a scratch root under two prefixes puts the
# executable, the desktop entry, the icons, the metainfo and the manual page where the
# desktop and `man` look, and the validators accept them.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR VERSION
set -uo pipefail
build=$(realpath "$1") source=$(realpath "$2") version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The width and height in a PNG's header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }

for prefix in /usr /opt/quorvane; do
  root=$scratch/root${prefix//\//_}
  DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
    { fail "cmake --install --prefix $prefix: $(cat "$scratch/install.log")"; continue; }
  # Nothing lands outside the prefix.
  outside=$(cd "$root" && find . -type f ! -path ".$prefix/*")
  [ -z "$outside" ] || fail "installed outside $prefix: $outside"
  p=$root$prefix
  [ -x "$p/bin/quorvane" ] || fail "$prefix: no executable bin/quorvane"
  out=$("$p/bin/quorvane" --version 2>&1) && [ "$out" = "quorvane $version" ] || fail "$prefix: --version said: $out"
  [ -f "$p/share/man/man1/quorvane.1" ] || fail "$prefix: no manual page"
  [ -f "$p/share/icons/hicolor/scalable/apps/app.quorvane.quorvane.svg" ] || fail "$prefix: no scalable icon"
  for size in 16 22 24 32 48 64 128 256 512; do
    png=$p/share/icons/hicolor/${size}x$size/apps/app.quorvane.quorvane.png
    if [ ! -f "$png" ]; then fail "$prefix: no ${size}px icon"; continue; fi
    [ "$(png_size "$png")" = "${size}x$size" ] || fail "$prefix: $png is $(png_size "$png")"
  done
done

p=$scratch/root_usr/usr
desktop=$p/share/applications/app.quorvane.quorvane.desktop
metainfo=$p/share/metainfo/app.quorvane.quorvane.metainfo.xml
man=$p/share/man/man1/quorvane.1

# The desktop entry: valid, in three languages, named like the icon, and in a category.
if out=$(desktop-file-validate "$desktop" 2>&1); then :; else fail "desktop-file-validate: $out"; fi
for key in Name GenericName Comment Keywords; do
  for lang in "" "\\[zh_CN\\]" "\\[zh_TW\\]"; do
    grep -q "^$key$lang=." "$desktop" || fail "desktop entry lacks $key$lang"
  done
done
grep -qx "Icon=app.quorvane.quorvane" "$desktop" || fail "desktop entry names another icon"
grep -qx "Exec=quorvane" "$desktop" || fail "desktop entry runs something else"
grep -q "^Categories=Development;" "$desktop" || fail "desktop entry has no category"
grep -q "^StartupWMClass=." "$desktop" || fail "desktop entry has no StartupWMClass"

# The metainfo: valid (offline), launching the desktop entry, with this release and the
# screenshots that docs/screenshots/ holds.
if out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1); then :; else fail "appstreamcli validate: $out"; fi
grep -q "<launchable type=\"desktop-id\">app.quorvane.quorvane.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch the desktop entry"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo lacks release $version"
shots=$(sed -n 's#.*<image>.*/\([^/<]*\)</image>.*#\1#p' "$metainfo")
[ -n "$shots" ] || fail "metainfo has no screenshots"
for shot in $shots; do [ -f "$source/docs/screenshots/$shot" ] || fail "screenshot $shot is not in docs/screenshots"; done

# The manual page: no warnings from man, every flag of the usage text and the version
# flag described, and the version and the files named.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"
text=$(MANWIDTH=200 man -l "$man" 2>/dev/null)
flags=$("$p/bin/quorvane" -h 2>&1 | sed -n 's/^  \(-[a-z]*\).*/\1/p')
[ -n "$flags" ] || fail "no flags in the usage text"
for flag in $flags -version; do
  grep -qE "^ +$flag( |,|$)" <<<"$text" || fail "manual page does not describe $flag"
done
for word in "quorvane $version" "~/.quorvane/app.conf" QUORVANE_UPDATE_BASE "git-stats"; do
  grep -qF -- "$word" <<<"$text" || fail "manual page does not mention $word"
done

[ "$failures" = 0 ] && echo "install: all checks passed"
[ "$failures" = 0 ]

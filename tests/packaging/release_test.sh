#!/usr/bin/env bash
# Two releases of this tree with different versions: an older build (made here, in a
# build folder beside BUILD_DIR, carrying a test update key) and the build in BUILD_DIR.
# scripts/release writes both trees; the newer one, signed, is served from a local
# server; the older program, running, checks it, downloads and verifies the package,
# replaces its own file and restarts on the new version with the same arguments. A copy
# in a folder its user cannot write (as the package manager installs it) is told of the
# new version but downloads nothing.
# Usage: release_test.sh SOURCE_DIR BUILD_DIR SERVE_TREE
set -uo pipefail
source=$(realpath "$1") build=$(realpath "$2") serve_tree=$(realpath "$3")
old_build=$(dirname "$build")/$(basename "$build")-release-old
old_version=0.9.0
new_version=$("$build/quorvane" --version | sed 's/^quorvane //')
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
die() { echo "FAIL: $*"; [ -f "$work/program.log" ] && { echo "--- program output:"; cat "$work/program.log"; }; exit 1; }

# A test update key, kept with the older build so that building it again is incremental.
mkdir -p "$old_build"
if [ ! -s "$old_build/test-update-key" ]; then
  openssl genpkey -algorithm ed25519 -outform DER 2>/dev/null | tail -c 32 | xxd -p -c 64 >"$old_build/test-update-key"
fi
seed=$(cat "$old_build/test-update-key")
public=$(printf '302e020100300506032b657004220420%s' "$seed" | xxd -r -p |
  openssl pkey -inform DER -pubout -outform DER | tail -c 32 | xxd -p -c 64)

# The older release: the same tree built with another version and the update key.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR=$source CCACHE_NOHASHDIR=true
cmake -S "$source" -B "$old_build" -G Ninja "${launcher[@]}" -DQUORVANE_TESTS=OFF \
  -DQUORVANE_VERSION=$old_version -DQUORVANE_UPDATE_PUBLIC_KEY="$public" \
  -DQUORVANE_UI_DIST="$(sed -n 's/^QUORVANE_UI_DIST:[A-Z]*=//p' "$build/CMakeCache.txt")" >"$work/build.log" 2>&1 &&
  cmake --build "$old_build" -j"${QUORVANE_TEST_JOBS:-2}" >>"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; die "building the older release"; }

# The update server: serving the newer tree (written once the address is known).
mkdir -p "$work/server"
"$serve_tree" "$work/server" >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '^serving ' "$work/server.log" && break; sleep 0.05; done
base=$(sed -n 's/^serving //p' "$work/server.log")
[ -n "$base" ] || die "the local update server did not start"

BUILD_DIR=$old_build "$source/scripts/release" --no-build --base "$base" "$work/old" >"$work/release.log" 2>&1 ||
  { cat "$work/release.log"; die "scripts/release of $old_version"; }
QUORVANE_UPDATE_PRIVATE_KEY=$seed BUILD_DIR=$build "$source/scripts/release" --no-build --base "$base" "$work/server" \
  >>"$work/release.log" 2>&1 || { cat "$work/release.log"; die "scripts/release of $new_version"; }

# The trees: manifest, package, notes.
arch=$(dpkg --print-architecture)
platform=linux_$arch package=binaries/quorvane-linux-$arch.tar.gz
for tree in old server; do
  m=$work/$tree/app.json
  want=$([ $tree = old ] && echo $old_version || echo "$new_version")
  [ "$(jq -r .version "$m")" = "$want" ] || fail "$tree manifest version: $(jq -c .version "$m")"
  [ "$(jq -r .update.url "$m")" = "$base/app.json" ] || fail "$tree manifest address: $(jq -c .update.url "$m")"
  [ "$(jq -r ".update.binaries.$platform.url" "$m")" = "$base/$package" ] || fail "$tree package address"
  [ "$(jq -r ".update.binaries.$platform.byteLength" "$m")" = "$(stat -c %s "$work/$tree/$package")" ] || fail "$tree byteLength"
  [ "$(tar -tzf "$work/$tree/$package" -P)" = "/quorvane" ] || fail "$tree package holds: $(tar -tzf "$work/$tree/$package" -P)"
  mkdir -p "$work/unpacked-$tree"
  tar -xzf "$work/$tree/$package" -C "$work/unpacked-$tree" 2>/dev/null
  md5=$(md5sum "$work/unpacked-$tree/quorvane" | cut -d' ' -f1 | tr a-f A-F)
  [ "$(jq -r ".update.binaries.$platform.md5" "$m")" = "$md5" ] || fail "$tree md5 is not the executable's"
  [ "$("$work/unpacked-$tree/quorvane" --version)" = "quorvane $want" ] || fail "$tree package's program is not $want"
  [ -s "$work/$tree/CHANGELOG.md" ] && [ -s "$work/$tree/CHANGELOG_en_US.md" ] || fail "$tree lacks release notes"
done
jq -e ".update.binaries.$platform | has(\"signature\") | not" "$work/old/app.json" >/dev/null || fail "unsigned release has a signature"
grep -q "^## $new_version " "$work/server/CHANGELOG.md" || fail "Chinese notes lack $new_version"
grep -q "^- .*[a-z]" "$work/server/CHANGELOG_en_US.md" || fail "English notes are empty"
grep -q "^## $new_version " "$work/old/CHANGELOG_en_US.md" && fail "the older release announces $new_version"
[ -f "$work/server/screenshots/home-light-en.png" ] || fail "no screenshots in the tree"
# The signature is Ed25519 over the package's bytes under the key's public half.
printf '302a300506032b6570032100%s' "$public" | xxd -r -p >"$work/public.der"
jq -r ".update.binaries.$platform.signature" "$work/server/app.json" | base64 -d >"$work/signature"
openssl pkeyutl -verify -pubin -inkey "$work/public.der" -keyform DER -rawin -in "$work/server/$package" \
  -sigfile "$work/signature" >/dev/null 2>&1 || fail "the package's signature does not verify"

# The older program runs from a folder of the user's, in browser mode with its own home.
mkdir -p "$work/bin" "$work/home"
exe=$work/bin/quorvane
cp "$work/unpacked-old/quorvane" "$exe"
chmod 0755 "$exe"
# start LOG HOME EXE [ARGS...]: the program in browser mode with its own home and ports.
start() {
  local log=$1 home=$2
  shift 2
  (
    cd "$home"
    exec env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" QUORVANE_SHELL=browser QUORVANE_LISTEN=127.0.0.1:0 \
      QUORVANE_NOTIFY_PORT=$(( 40000 + RANDOM % 20000 )) QUORVANE_UPDATE_BASE="$base" \
      QUORVANE_ANALYTICS_URL=http://127.0.0.1:9 ${as_user:-} "$@"
  ) >"$log" 2>&1 &
}
start "$work/program.log" "$work/home" "$exe" -page json-editor
first=$!
pids+=($first)

# The address of the n-th instance that served (in LOG, default the first program's).
serving() {
  for _ in $(seq 400); do
    line=$(grep -a '^serving ' "${2:-$work/program.log}" | sed -n "$1p")
    [ -n "$line" ] && { sed 's/^serving \(http[^?]*\)\/?token=\(.*\)$/\1 \2/' <<<"$line"; return; }
    sleep 0.05
  done
}
call() {  # call ADDRESS TOKEN pkg.Type.Method [ARGS-JSON]
  local pkg type method
  IFS=. read -r pkg type method <<<"$3"
  curl -s --max-time 120 -H "X-Bridge-Token: $2" -H 'Content-Type: application/json' \
    -d "{\"id\":1,\"pkg\":\"$pkg\",\"type\":\"$type\",\"method\":\"$method\",\"args\":${4:-[]}}" "$1/_bridge/call"
}

read -r address token <<<"$(serving 1)"
[ -n "${token:-}" ] || die "the older program did not serve"
[ "$(call "$address" "$token" config.Manager.Get | jq -r .result.version)" = $old_version ] || fail "running version"
check=$(call "$address" "$token" update.Updater.CheckUpdate)
[ "$(jq -r .result.hasUpdate <<<"$check")" = true ] || die "no update offered: $check"
[ "$(jq -r .result.version <<<"$check")" = "$new_version" ] || fail "offered version: $check"
call "$address" "$token" update.Updater.Update "[$(jq -c .result.conf.update <<<"$check")]" >/dev/null
progress=$(call "$address" "$token" update.Updater.QueryProgress)
[ "$(jq -r .result.finished <<<"$progress")" = true ] && [ "$(jq -r .result.errorMsg <<<"$progress")" = "" ] ||
  die "download: $progress"
grep -q "GET /$package 200" "$work/server.log" || fail "the package was not fetched from the server"
cmp -s "$exe.tmp" "$work/unpacked-server/quorvane" || fail "the staged executable is not the new one"

call "$address" "$token" update.Updater.ReplaceAndRestart >/dev/null
wait "$first"
status=$?
[ "$status" = 0 ] || fail "the older program ended with status $status"
read -r address2 token2 <<<"$(serving 2)"
[ -n "${token2:-}" ] || die "no new instance served after the restart"
[ "$(call "$address2" "$token2" config.Manager.Get | jq -r .result.version)" = "$new_version" ] ||
  fail "the restarted program is not $new_version"
cmp -s "$exe" "$work/unpacked-server/quorvane" || fail "the executable was not replaced"
[ "$(ls -A "$work/bin")" = quorvane ] || fail "left beside the executable: $(ls -A "$work/bin")"
successor=""
for proc in /proc/[0-9]*; do
  [ "$(readlink "$proc/exe" 2>/dev/null)" = "$exe" ] && successor=${proc#/proc/}
done
[ -n "$successor" ] && pids+=("$successor")
args=$(tr '\0' ' ' <"/proc/$successor/cmdline" 2>/dev/null)
[ "$args" = "$exe -page json-editor " ] || fail "restarted with the arguments: $args"
call "$address2" "$token2" app.App.QuitApp >/dev/null
for _ in $(seq 100); do kill -0 "$successor" 2>/dev/null || break; sleep 0.1; done

# A copy its user cannot replace: root's folder, run as another user (or, when this test
# does not run as root, a folder without write permission).
system=$work/system/bin
mkdir -p "$system" "$work/user-home"
cp "$work/unpacked-old/quorvane" "$system/quorvane"
chmod 0755 "$system/quorvane" "$work" "$work/system"
as_user=""
if [ "$(id -u)" = 0 ]; then
  chown 65534:65534 "$work/user-home"
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
else
  chmod 0555 "$system"
fi
fetched=$(grep -c "GET /$package " "$work/server.log")
start "$work/managed.log" "$work/user-home" "$system/quorvane"
pids+=($!)
as_user=""
read -r address3 token3 <<<"$(serving 1 "$work/managed.log")"
if [ -z "${token3:-}" ]; then
  cat "$work/managed.log"
  fail "the copy in a read-only folder did not serve"
else
  check=$(call "$address3" "$token3" update.Updater.CheckUpdate)
  [ "$(jq -c '.result | [.hasUpdate, .version, .canReplace]' <<<"$check")" = "[true,\"$new_version\",false]" ] ||
    fail "read-only copy's check: $check"
  call "$address3" "$token3" update.Updater.Update "[$(jq -c .result.conf.update <<<"$check")]" >/dev/null
  progress=$(call "$address3" "$token3" update.Updater.QueryProgress)
  [ "$(jq -r .result.finished <<<"$progress")" = true ] && [ -n "$(jq -r .result.errorMsg <<<"$progress")" ] ||
    fail "read-only copy's download did not refuse: $progress"
  [ "$(grep -c "GET /$package " "$work/server.log")" = "$fetched" ] || fail "the read-only copy downloaded the package"
  [ "$(ls -A "$system")" = quorvane ] || fail "written beside the read-only copy: $(ls -A "$system")"
  call "$address3" "$token3" app.App.QuitApp >/dev/null
fi
chmod 0755 "$system"

[ "$failures" = 0 ] && echo "release: $old_version updated itself to $new_version; all checks passed"
[ "$failures" = 0 ]

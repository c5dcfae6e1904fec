#!/usr/bin/env bash
# Start-up time and idle memory of the quorvane window, each as a ratio to a bare WebKitGTK
# window that loads an empty page, measured in the same run under a virtual X server.
#
#   bench/startup/run.sh QUORVANE_EXE [BARE_WINDOW_EXE]
#
# Start-up: from launching the process to the empty page's load-finished (bare window), or
# to the page list file ~/.quorvane/pages.json appearing (quorvane, with HOME set to a fresh
# temporary folder). Idle memory: PSS summed over the process and its descendants (the
# WebKit web and network processes) after IDLE_SECONDS of idling. Each program runs RUNS
# times, alternating with the bare window; medians are printed with the ratios (for
# start-up also the median of the run-by-run ratios, which holds better on a machine whose
# speed drifts), and the idle PSS split by process (the program itself, the web process,
# the network process) into anonymous memory (with shared memory) and file-backed pages
# (libraries, the executable, fonts).
#
# After each run the program and every process it started are ended, and the machine is
# left idle for SETTLE_SECONDS (default 1.5) before the next run starts. A kill leaves
# work behind: the display server dropping the window, the web processes ending, the
# kernel taking their memory back (up to 80 ms of processor time in the first quarter
# second, a little more for about a second). Started straight after, the next program
# shared the processors with it, and that weighed on quorvane more than on the bare
# window, partly because the killed bare window leaves its clean-up to after the kill
# where quorvane closes its window before it exits: back to back, quorvane's ratio came
# out about 0.1 higher than with the pause (0.05 higher against a bare window that
# closes its window on the signal).
#
# The bare window is built with -DQUORVANE_BENCH=ON; by default it is looked for at
# bench/startup/bare_window in the folder of QUORVANE_EXE (the build folder).
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 QUORVANE_EXE [BARE_WINDOW_EXE]" >&2
  exit 2
fi
quorvane=$(realpath "$1")
bare=$(realpath "${2:-$(dirname "$quorvane")/bench/startup/bare_window}")
runs=${RUNS:-5}
idle=${IDLE_SECONDS:-3}
settle=${SETTLE_SECONDS:-1.5}
for exe in "$quorvane" "$bare"; do
  [ -x "$exe" ] || { echo "not an executable: $exe" >&2; exit 2; }
done

# Both programs share one virtual display, started once for the whole run.
if [ -z "${QUORVANE_BENCH_XVFB:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (package xvfb)" >&2; exit 2; }
  export QUORVANE_BENCH_XVFB=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24" env WEBKIT_DISABLE_COMPOSITING_MODE=1 \
    GSETTINGS_BACKEND=memory "$0" "$quorvane" "$bare"
fi

work=$(mktemp -d)
started=""
cleanup() {
  if [ -n "$started" ] && kill -0 "$started" 2>/dev/null; then
    kill "$started" 2>/dev/null || true
    wait "$started" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

now_ns() { date +%s%N; }

# Waits until the command succeeds, polling every 5 ms, at most 60 s.
wait_until() {
  local deadline=$(( $(date +%s) + 60 ))
  until "$@"; do
    if [ "$(date +%s)" -ge "$deadline" ]; then return 1; fi
    sleep 0.005
  done
}

# The process and all its descendants.
process_tree() {
  ps -e -o pid=,ppid= | awk -v root="$1" '
    { parent[$1] = $2 }
    END {
      for (p in parent) {
        for (q = p; q != "" && q != 0 && q != 1; q = parent[q]) {
          if (q == root) { print p; break }
        }
      }
    }'
}

# Sum of PSS in KiB over the tree, into pss_kib; the names of the processes into
# pss_names; the split "main_anon main_file web_anon web_file network_anon network_file"
# (KiB; anonymous includes shared memory) into pss_split.
tree_pss() {
  local pid kib anon file comm
  local -A part=()
  pss_kib=0 pss_names=""
  for pid in $(process_tree "$1"); do
    read -r kib anon file < <(awk '/^Pss:/ { p = $2 } /^Pss_File:/ { f = $2 }
      END { print p + 0, p - f, f + 0 }' "/proc/$pid/smaps_rollup" 2>/dev/null || echo "0 0 0")
    comm=$(cat "/proc/$pid/comm" 2>/dev/null || echo "?")
    pss_kib=$(( pss_kib + kib ))
    pss_names+="$comm (${kib} KiB) "
    case $comm in
      WebKitWebProces) kind=web ;;
      WebKitNetworkPr) kind=network ;;
      *) kind=main ;;
    esac
    part[${kind}_anon]=$(( ${part[${kind}_anon]:-0} + anon ))
    part[${kind}_file]=$(( ${part[${kind}_file]:-0} + file ))
  done
  pss_split="${part[main_anon]:-0} ${part[main_file]:-0} ${part[web_anon]:-0} ${part[web_file]:-0} ${part[network_anon]:-0} ${part[network_file]:-0}"
}

# True once the process has ended (gone, or a zombie waiting to be reaped).
ended() {
  local state
  state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 0
  [ -z "$state" ] || [ "$state" = Z ]
}

# Ends the program and every process it started, then lets the machine settle.
stop_started() {
  local pid tree
  tree=$(process_tree "$started")
  kill "$started" 2>/dev/null || true
  wait "$started" 2>/dev/null || true
  started=""
  for pid in $tree; do
    wait_until ended "$pid" || true
  done
  sleep "$settle"
}

# One run of the bare window, into run_ms, pss_kib and pss_names.
run_bare() {
  local home="$work/home-bare-$1" out="$work/bare-$1.out"
  mkdir -p "$home"
  local t0
  t0=$(now_ns)
  HOME="$home" "$bare" >"$out" 2>"$work/bare-$1.err" &
  started=$!
  if ! wait_until grep -q '^load-finished' "$out"; then
    echo "the bare window did not load within 60 s; its output:" >&2
    tail -n 30 "$work/bare-$1.err" >&2
    exit 1
  fi
  local loaded
  loaded=$(sed -n 's/^load-finished .*epoch_ns=\([0-9]*\).*/\1/p' "$out")
  sleep "$idle"
  tree_pss "$started"
  stop_started
  run_ms=$(( (loaded - t0) / 1000000 ))
}

# One run of quorvane, into run_ms, pss_kib and pss_names.
run_quorvane() {
  local home="$work/home-quorvane-$1"
  mkdir -p "$home"
  local t0
  t0=$(now_ns)
  HOME="$home" "$quorvane" >"$work/quorvane-$1.out" 2>&1 &
  started=$!
  if ! wait_until test -e "$home/.quorvane/pages.json"; then
    echo "quorvane published no page list within 60 s; its output:" >&2
    tail -n 30 "$work/quorvane-$1.out" >&2
    exit 1
  fi
  # The file's own time stamp, not the moment the poll saw it.
  local published
  published=$(stat -c %.9Y "$home/.quorvane/pages.json" | tr -d .)
  sleep "$idle"
  tree_pss "$started"
  stop_started
  run_ms=$(( (published - t0) / 1000000 ))
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

bare_ms=() bare_kib=() q_ms=() q_kib=()
# Alternate the two programs so that drifts of the machine hit both alike.
for i in $(seq 1 "$runs"); do
  run_bare "$i"
  bare_ms+=("$run_ms") bare_kib+=("$pss_kib") bare_names=$pss_names
  echo "$pss_split" >>"$work/bare.split"
  echo "run $i bare window: start-up ${run_ms} ms, idle PSS $(( pss_kib / 1024 )) MiB"
  run_quorvane "$i"
  q_ms+=("$run_ms") q_kib+=("$pss_kib") q_names=$pss_names
  echo "$pss_split" >>"$work/quorvane.split"
  echo "run $i quorvane:    start-up ${run_ms} ms, idle PSS $(( pss_kib / 1024 )) MiB"
done

# Each quorvane run against the bare window's run just before it: the median of these
# ratios holds when the machine's speed drifts during the run.
pair_ratio() {
  local -n a=$1 b=$2
  for i in "${!a[@]}"; do awk -v x="${a[$i]}" -v y="${b[$i]}" 'BEGIN { print x / y }'; done | median
}
bm=$(printf '%s\n' "${bare_ms[@]}" | median)
qm=$(printf '%s\n' "${q_ms[@]}" | median)
bk=$(printf '%s\n' "${bare_kib[@]}" | median)
qk=$(printf '%s\n' "${q_kib[@]}" | median)
echo
echo "processes measured in the last run:"
echo "  bare window: $bare_names"
echo "  quorvane:    $q_names"
echo
printf 'start-up  bare window %7.0f ms   quorvane %7.0f ms   ratio %.2f (target <= 1.25)\n' \
  "$bm" "$qm" "$(awk -v a="$qm" -v b="$bm" 'BEGIN { print a / b }')"
printf 'start-up  median of the run-by-run ratios %.2f\n' "$(pair_ratio q_ms bare_ms)"
printf 'idle PSS  bare window %7.1f MiB  quorvane %7.1f MiB  ratio %.2f (target <= 1.25)\n' \
  "$(awk -v k="$bk" 'BEGIN { print k / 1024 }')" "$(awk -v k="$qk" 'BEGIN { print k / 1024 }')" \
  "$(awk -v a="$qk" -v b="$bk" 'BEGIN { print a / b }')"

# Medians of each part, in MiB, side by side.
split_medians() {
  awk '{ for (c = 1; c <= NF; c++) v[c, NR] = $c } END {
    for (c = 1; c <= NF; c++) {
      n = 0; for (r = 1; r <= NR; r++) a[++n] = v[c, r]
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      printf "%s ", (n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2) / 1024
    }
    print ""
  }' "$1"
}
echo
echo "idle PSS by process, medians in MiB (anonymous includes shared memory):"
paste <(split_medians "$work/bare.split" | tr ' ' '\n') <(split_medians "$work/quorvane.split" | tr ' ' '\n') |
  awk 'BEGIN { split("main anon,main file-backed,web anon,web file-backed,network anon,network file-backed", name, ",") }
    NF == 2 { printf "  %-20s bare %6.1f  quorvane %6.1f  difference %+6.1f\n", name[NR], $1, $2, $2 - $1 }'

#!/usr/bin/env bash
# Start-up to first paint and peak resident memory of the desktop program against an empty
# Qt window of the same size (bench/ui/empty_window.cpp), on a private Xvfb display. Both
# report their first paint themselves when QUILLMAR_STARTUP_TIMING is set; the time counts
# from just before the process is started. The two run in turn, pair by pair (the order
# alternating), so the ratio holds while the shared machine's speed drifts.
#
#   bench/ui/startup.sh [build-dir] [runs]      (defaults: build, 20)
#
# Fails when the median ratio of the pairs exceeds 2 or the program's peak memory 40 MB.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-20}
program=$build/bin/quillmar
floor=$build/bin/empty_window
limit_ratio=2.00
limit_kb=$((40 * 1024))

for p in "$program" "$floor"; do
  [ -x "$p" ] || { echo "no program at $p (build the quillmar and empty_window targets)" >&2; exit 2; }
done
source "$root/scripts/xvfb.sh"
start_xvfb

home=$(mktemp -d)
trap 'rm -rf "$home"; kill ${QUILLMAR_WM_PID:-} ${QUILLMAR_XVFB_PID:-} 2>/dev/null || true' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# One start of the program's window, reported as "MILLISECONDS PEAK_KB".
measure() {
  local start out painted peak
  start=$(date +%s%N)
  out=$(cd "$home" && QUILLMAR_STARTUP_TIMING=1 "$1")
  painted=$(awk '/^first-paint-ns/ {print $2}' <<<"$out")
  peak=$(awk '/^peak-rss-kb/ {print $2}' <<<"$out")
  [ -n "$painted" ] && [ -n "$peak" ] || { echo "$1 reported no first paint" >&2; exit 2; }
  echo "$(( (painted - start) / 1000 )) $peak"
}

# One run of each first: the program writes its font file, as every later start finds it.
measure "$program" >/dev/null
measure "$floor" >/dev/null

ours=() empty=() ratios=() our_kb=() empty_kb=()
for i in $(seq "$runs"); do
  if (( i % 2 )); then a=$(measure "$program"); b=$(measure "$floor")
  else b=$(measure "$floor"); a=$(measure "$program"); fi
  read -r a_us a_kb <<<"$a"
  read -r b_us b_kb <<<"$b"
  ours+=("$a_us") empty+=("$b_us") our_kb+=("$a_kb") empty_kb+=("$b_kb")
  ratios+=("$(awk -v a="$a_us" -v b="$b_us" 'BEGIN {printf "%.3f", a / b}')")
done

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
max() { printf '%s\n' "$@" | sort -g | tail -n 1; }
ms() { awk -v us="$1" 'BEGIN {printf "%.1f", us / 1000}'; }
ratio=$(median "${ratios[@]}")
kb=$(max "${our_kb[@]}")
echo "first paint, median of ${runs} pairs: quillmar $(ms "$(median "${ours[@]}")") ms," \
     "empty window $(ms "$(median "${empty[@]}")") ms"
echo "ratio quillmar / empty window: median ${ratio} (limit ${limit_ratio}; pairs: ${ratios[*]})"
echo "peak resident memory: quillmar median $(median "${our_kb[@]}") kB, largest ${kb} kB (limit ${limit_kb} kB);" \
     "empty window median $(median "${empty_kb[@]}") kB"
status=0
awk -v r="$ratio" -v l="$limit_ratio" 'BEGIN {exit !(r <= l)}' || { echo "FAIL: ratio ${ratio} > ${limit_ratio}"; status=1; }
(( kb <= limit_kb )) || { echo "FAIL: memory ${kb} kB > ${limit_kb} kB"; status=1; }
exit $status

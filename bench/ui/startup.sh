#!/usr/bin/env bash
# Start-up to first paint and peak resident memory of the desktop program, on a private
# Xvfb display. The program reports both itself when QUILLMAR_STARTUP_TIMING is set; the
# time counts from just before the process is started.
#
#   bench/ui/startup.sh [build-dir] [runs]      (defaults: build, 10)
#
# Fails when the median start-up reaches 400 ms or the peak memory 100 MB.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-10}
program=$build/bin/quillmar
limit_ms=400
limit_kb=$((100 * 1024))

[ -x "$program" ] || { echo "no program at $program (build the quillmar target)" >&2; exit 2; }
source "$root/scripts/xvfb.sh"
start_xvfb

home=$(mktemp -d)
trap 'rm -rf "$home"; kill ${QUILLMAR_WM_PID:-} ${QUILLMAR_XVFB_PID:-} 2>/dev/null || true' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# One run first to write the font file, as every later start finds it.
QUILLMAR_STARTUP_TIMING=1 "$program" >/dev/null

times=() peaks=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  out=$(cd "$home" && QUILLMAR_STARTUP_TIMING=1 "$program")
  painted=$(awk '/^first-paint-ns/ {print $2}' <<<"$out")
  peak=$(awk '/^peak-rss-kb/ {print $2}' <<<"$out")
  times+=($(( (painted - start) / 1000000 )))
  peaks+=("$peak")
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
max() { printf '%s\n' "$@" | sort -n | tail -n 1; }
ms=$(median "${times[@]}")
kb=$(max "${peaks[@]}")
echo "start-up to first paint: median ${ms} ms over ${runs} runs (all: ${times[*]})"
echo "peak resident memory:    ${kb} kB (limit ${limit_kb} kB)"
status=0
(( ms < limit_ms )) || { echo "FAIL: start-up ${ms} ms >= ${limit_ms} ms"; status=1; }
(( kb < limit_kb )) || { echo "FAIL: memory ${kb} kB >= ${limit_kb} kB"; status=1; }
exit $status

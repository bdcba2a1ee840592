#!/usr/bin/env bash
# Times `quillmar-tool dir` as a whole process against cc1541's own listing of the same
# images and against the floor (a small C program that only reads the image and prints a
# line), in paired runs, and prints the ratios (below 1 means ours is faster). Fails when a
# listing takes longer than cc1541's.
# usage: bench/cbm/compare_dir.sh [BUILD_DIR] [RUNS]   (defaults: build, 300)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-300}
source "$root/bench/tools/programs.sh"
source "$root/bench/tools/sample_files.sh"
command -v cc1541 >/dev/null || { echo "cc1541 is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A full directory of 144 small files on a D64, a D81 with 200 larger ones, and a demo
# disk: directory art in DEL entries over a loader and two large parts.
write_listing_disks "$work"
head -c 9000 /dev/urandom >"$work/loader"
head -c 40000 /dev/urandom >"$work/part1"
head -c 52000 /dev/urandom >"$work/part2"
args=(-n "mega demo" -i "md 2a" -f "#b0#c0#c0#c0#c0#c0#c0#c0#c0#c0#c0#c0#c0#c0#ae" -T DEL -L)
for i in $(seq 1 12); do args+=(-f "#dd#a0 line $i art #a6#a6#dd" -T DEL -L); done
args+=(-f "#ad#c0#c0#c0#c0#c0#c0#c0#c0#c0#c0#c0#c0#c0#bd" -T DEL -L -f "mega demo" -w "$work/loader"
  -f "part 1" -w "$work/part1" -f "part 2" -w "$work/part2" -f "----------------" -T DEL -L)
cc1541 -q "${args[@]}" "$work/demo.d64" >/dev/null

slower=0
for image in full.d64 many.d81 demo.d64; do
  line=$("$paired" -n "$runs" -l "$image: quillmar-tool dir / cc1541" "$tool" dir "$work/$image" --vs cc1541 "$work/$image")
  echo "$line"
  awk '{for (i = 1; i < NF; i++) if ($i == "A/B") exit !($(i + 1) > 1.0)}' <<<"$line" && slower=1
  "$paired" -n "$runs" -l "$image: quillmar-tool dir / floor" "$tool" dir "$work/$image" --vs "$floor" "$work/$image"
done
exit $slower

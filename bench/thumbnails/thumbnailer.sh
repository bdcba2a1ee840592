#!/usr/bin/env bash
# Times `quillmar-tool thumbnail` as a file manager runs it, as whole processes in paired
# runs against the floor (a small C program that reads the file and writes a constant PNG):
# directories (the sample disks, a full D64 of 144 files, a demo disk of directory art, a
# D81 of 200 files), a picture disk of 150 pictures (the worst case: every file is read to
# tell), and one picture file of each of six formats, at the sizes file managers ask for.
# Fails when a thumbnail takes 50 ms or more.
#
# usage: bench/thumbnails/thumbnailer.sh [BUILD_DIR] [RUNS]   (defaults: build, 100)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-100}
source "$root/bench/tools/programs.sh"
source "$root/bench/tools/sample_files.sh"
for p in cc1541 cbmconvert; do command -v "$p" >/dev/null || { echo "$p is not installed" >&2; exit 1; }; done
limit_ms=50

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
write_picture_samples "$work"
write_listing_disks "$work"

median_a() { awk '{for (i = 1; i < NF; i++) if ($i == "A") print $(i + 1)}' <<<"$1"; }

failed=0
inputs=("$build"/share/quillmar/Demos/*.d[678]* "$work/full.d64" "$work/many.d81" "$work/pictures.d81" "$work"/samples/*)
for input in "${inputs[@]}"; do
  for size in 128 256 1024; do
    line=$("$paired" -n "$runs" -l "$(basename "$input") at $size: thumbnail / floor" \
      "$tool" thumbnail --size "$size" "$input" "$work/ours.png" --vs "$floor" "$input" -o "$work/floor.png")
    echo "$line"
    awk -v ms="$(median_a "$line")" -v limit="$limit_ms" 'BEGIN {exit !(ms >= limit)}' && {
      echo "  took $(median_a "$line") ms, the limit is $limit_ms ms"
      failed=1
    }
  done
done
exit $failed

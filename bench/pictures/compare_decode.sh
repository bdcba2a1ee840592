#!/usr/bin/env bash
# Times `quillmar-tool decode` of one picture of each of six formats (Koala, FLI, Art Studio
# hires, Amica, Drazlace, Printfox) and `thumbs` of a 150-picture D81 as whole processes, in
# paired runs against the floor (a small C program that reads the file and writes a
# constant PNG). Fails when the contact sheet takes 20 ms or more.
#
# With a second build, its pictures are compared with ours pixel for pixel (ImageMagick):
# every sample, the sheet, and every tile of the disk drawn unscaled.
#
# usage: bench/pictures/compare_decode.sh [BUILD_DIR] [RUNS] [OTHER_BUILD_DIR]   (defaults: build, 200)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-200}
other=${3:-}
source "$root/bench/tools/programs.sh"
source "$root/bench/tools/sample_files.sh"
for p in cc1541 cbmconvert; do command -v "$p" >/dev/null || { echo "$p is not installed" >&2; exit 1; }; done
thumbs_limit_ms=20

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
write_picture_samples "$work"

median_a() { awk '{for (i = 1; i < NF; i++) if ($i == "A") print $(i + 1)}' <<<"$1"; }

failed=0
for sample in "$work"/samples/*; do
  name=$(basename "$sample")
  "$paired" -n "$runs" -l "$name: decode / floor" "$tool" decode "$sample" -o "$work/ours.png" \
    --vs "$floor" "$sample" -o "$work/floor.png"
done
line=$("$paired" -n $((runs / 4 + 1)) -l "150 pictures: thumbs / floor" "$tool" thumbs "$work/pictures.d81" \
  -o "$work/sheet.png" --vs "$floor" "$work/pictures.d81")
echo "$line"
awk -v ms="$(median_a "$line")" -v limit="$thumbs_limit_ms" 'BEGIN {exit !(ms >= limit)}' && {
  echo "thumbs took $(median_a "$line") ms, the limit is $thumbs_limit_ms ms"
  failed=1
}

if [ -n "$other" ]; then
  command -v compare >/dev/null || { echo "ImageMagick's compare is not installed" >&2; exit 1; }
  differ=0 compared=0
  same() {  # same PNG_A PNG_B: equal pixels
    local n
    compared=$((compared + 1))
    n=$(compare -metric AE "$1" "$2" null: 2>&1) || true
    [ "$n" = 0 ] || { echo "pixels differ ($n): $1 $2"; differ=1; }
  }
  mkdir -p "$work/a" "$work/b"
  for sample in "$work"/samples/*; do
    name=$(basename "$sample")
    "$tool" decode "$sample" -o "$work/a/$name.png"
    "$other/bin/quillmar-tool" decode "$sample" -o "$work/b/$name.png"
    same "$work/a/$name.png" "$work/b/$name.png"
  done
  for disk in "$work/pictures.d81" "$build"/share/quillmar/Demos/*.d[678]*; do
    d=$(basename "$disk")
    "$tool" thumbs "$disk" -o "$work/a/$d.png" --each "$work/a/$d" >/dev/null 2>&1
    "$other/bin/quillmar-tool" thumbs "$disk" -o "$work/b/$d.png" --each "$work/b/$d" >/dev/null 2>&1
    "$tool" thumbs --size 1024x1024 "$disk" --each "$work/a/$d-full" >/dev/null 2>&1
    "$other/bin/quillmar-tool" thumbs --size 1024x1024 "$disk" --each "$work/b/$d-full" >/dev/null 2>&1
    same "$work/a/$d.png" "$work/b/$d.png"
    for f in "$work/b/$d"/*.png "$work/b/$d-full"/*.png; do
      same "${f/$work\/b/$work/a}" "$f"
    done
  done
  if [ "$differ" = 0 ]; then echo "pixels: all $compared pictures the same as $other's"; else failed=1; fi
fi
exit $failed

#!/usr/bin/env bash
# Times `quillmar-tool dir` as a whole process against cc1541's own listing of the same
# images, and prints the ratio per image (below 1 means ours is faster).
# usage: bench/cbm/compare_dir.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
tool=$build/bin/quillmar-tool
[ -x "$tool" ] || { echo "no $tool; build quillmar-tool first" >&2; exit 1; }
for p in cc1541 hyperfine; do command -v "$p" >/dev/null || { echo "$p is not installed" >&2; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A full directory of 144 small files on a D64, and a D81 with 200 larger ones.
head -c 600 /dev/urandom >"$work/part"
args=()
for i in $(seq 1 144); do args+=(-f "part $i" -w "$work/part"); done
cc1541 -q "${args[@]}" "$work/full.d64" >/dev/null
head -c 3000 /dev/urandom >"$work/big"
args=()
for i in $(seq 1 200); do args+=(-f "big $i" -w "$work/big"); done
cc1541 -q "${args[@]}" "$work/many.d81" >/dev/null

for image in full.d64 many.d81; do
  hyperfine -N --warmup 20 --runs 300 --export-json "$work/$image.json" \
    -n quillmar "$tool dir $work/$image" -n cc1541 "cc1541 $work/$image" >/dev/null
  /usr/bin/python3 - "$work/$image.json" "$image" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
q, c = r["quillmar"], r["cc1541"]
print(f"{sys.argv[2]}: quillmar-tool dir {q*1e3:.3f} ms, cc1541 {c*1e3:.3f} ms, ratio {q/c:.2f}")
PY
done

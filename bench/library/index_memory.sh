#!/usr/bin/env bash
# The collection index's peak memory on archives: ZIPS zip files of MB megabytes each, a
# disk image beside an incompressible filler member, indexed with every processor.
# usage: bench/library/index_memory.sh [BUILD_DIR] [ZIPS] [MB]   (default: build 30 60; target < 300 MB)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
zips=${2:-30}
mb=${3:-60}
tool=$build/bin/quillmar-tool
maker=$build/bin/make_collection
for f in "$tool" "$maker" /usr/bin/time; do [ -x "$f" ] || { echo "no $f" >&2; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$work/images" 1 >/dev/null
image=$(find "$work/images" -name '*.d64' | head -n 1)
mkdir "$work/zips"
python3 - "$image" "$work/zips" "$zips" "$mb" <<'PY'
import os, sys, zipfile
image, folder, count, mb = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
filler = os.urandom(mb << 20)
for i in range(count):
    with zipfile.ZipFile(os.path.join(folder, f"big{i}.zip"), "w") as z:
        z.writestr("filler.bin", filler, compress_type=zipfile.ZIP_STORED)
        z.write(image, f"DISK{i}.D64", compress_type=zipfile.ZIP_DEFLATED)
PY
/usr/bin/time -v "$tool" index --db "$work/library.sqlite" "$work/zips" 2>"$work/time" >"$work/out"
cat "$work/out"
kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time")
printf 'index, %s zips of %s MB, %s processors: peak %s MB (target 300 MB) %s\n' "$zips" "$mb" "$(nproc)" \
  "$((kb / 1024))" "$(awk -v k="$kb" 'BEGIN { print (k / 1024 < 300) ? "ok" : "MISSED" }')"

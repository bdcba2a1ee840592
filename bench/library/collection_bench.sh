#!/usr/bin/env bash
# Times the collection index as a user runs it, on a generated collection:
#   - indexing 30,000 images from a warm page cache on 4 cores (target <= 5 s),
#   - an incremental pass with nothing changed (target <= 0.2 s),
#   - find over the ~600,000 rows, whole process, median (target <= 5 ms a search),
#   - the database's size (target <= 200 MB).
# usage: bench/library/collection_bench.sh [BUILD_DIR] [IMAGES] [COLLECTION]
#   (default: build 30000, a fresh collection in a temporary folder; a COLLECTION folder
#   is generated only when it does not exist, and kept)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
images=${2:-30000}
tool=$build/bin/quillmar-tool
maker=$build/bin/make_collection
for f in "$tool" "$maker"; do [ -x "$f" ] || { echo "no $f; build first" >&2; exit 1; }; done
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
collection=${3:-$work/collection}
if [ ! -d "$collection" ]; then
  echo "generating $images images ..."
  "$maker" "$collection" "$images"
fi
find "$collection" -type f -exec cat {} + >/dev/null  # warm the page cache
db=$work/library.sqlite
cores="taskset -c 0-3"

verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t) ? "ok" : "MISSED" }'; }
seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N); awk -v s="$s" -v e="$e" 'BEGIN { printf "%.2f", e - s }'; }

full=$(seconds $cores "$tool" index --db "$db" "$collection")
again=$(seconds $cores "$tool" index --db "$db" "$collection")
rows=$(sqlite3 "$db" 'SELECT COUNT(*) FROM files')
bytes=$(cat "$db"* | wc -c)  # with a WAL file, should one be left
mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')

printf 'index, %s images (%s rows), 4 cores: %s s (target 5 s) %s\n' "$images" "$rows" "$full" "$(verdict "$full" 5)"
printf 'incremental pass, nothing changed:   %s s (target 0.2 s) %s\n' "$again" "$(verdict "$again" 0.2)"
printf 'database size:                       %s MB (target 200 MB) %s\n' "$mb" "$(verdict "$mb" 200)"
# Literal starts (a file's name, a disk's), a part in the middle, a miss, a scan with no
# literal start, and wildcards in the middle.
for pattern in 'crest 1*' 'disk 123*' '*loader 5*' '*ic 9?' 'nothing*here' '*zz' 'demo*5' '*o?der 1*' 'c*t 12?'; do
  hyperfine -N -i --warmup 3 --runs 30 --export-json "$work/find.json" \
    "$cores $tool find --db $db '$pattern'" >/dev/null 2>&1 || true
  ms=$(/usr/bin/python3 -c 'import json,sys; print("%.2f" % (json.load(open(sys.argv[1]))["results"][0]["median"]*1000))' "$work/find.json")
  hits=$("$tool" find --db "$db" "$pattern" | wc -l || true)
  printf 'find %-14s %7s hits: %6s ms (target 5 ms) %s\n' "'$pattern'" "$hits" "$ms" "$(verdict "$ms" 5)"
done

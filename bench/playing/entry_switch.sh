#!/usr/bin/env bash
# Entry-to-entry time with one VICE for the list against a new VICE per entry
# (bench/playing/entry_switch.cpp), each way in turn, in scratch VICE folders so no saved
# setting or dialog gets in the way. A GTK or SDL VICE needs an X display.
#
#   bench/playing/entry_switch.sh [build-dir] [x64sc] [entries]
#       (defaults: build, $QUILLMAR_VICE or x64sc on PATH, 5)
#
# Reports; judges nothing (the aim: under 1 s over the pause in a session).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
vice=${2:-${QUILLMAR_VICE:-$(command -v x64sc || true)}}
entries=${3:-5}
disk=$build/tests/e2e/monitortest-1.d64
bench=$build/bin/entry_switch
[ -x "$vice" ] || { echo "no x64sc: give its path or set QUILLMAR_VICE" >&2; exit 2; }
[ -f "$disk" ] || { echo "no $disk: build the tests with acme and cc1541 installed" >&2; exit 2; }
[ -x "$bench" ] || { echo "no $bench: build the benchmarks" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for f in config state cache data; do mkdir -p "$scratch/$f/vice"; done
printf '[Version]\nConfigVersion=3.10\n\n[C64SC]\nSoundDeviceName="dummy"\n' >"$scratch/config/vice/vicerc"
export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state XDG_CACHE_HOME=$scratch/cache \
  XDG_DATA_HOME=$scratch/data

echo "$vice, $entries entries of 3 s each, pause $((5)) s"
for way in session per-entry; do
  "$bench" "$vice" "$disk" "$way" "$entries"
done

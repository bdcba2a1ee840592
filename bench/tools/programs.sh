# Sourced by the whole-process benchmark scripts, with $build set: the programs they run.
tool=$build/bin/quillmar-tool
paired=$build/bin/paired_runs
floor=$build/bin/bench_floor
for f in "$tool" "$paired" "$floor"; do
  [ -x "$f" ] || { echo "no $f; build quillmar-tool, paired_runs and bench_floor first" >&2; exit 1; }
done

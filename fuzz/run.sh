#!/usr/bin/env bash
# Runs fuzz targets for a fixed number of runs each, from fresh seed corpora, and
# prints the executions and time of each. Fails on the first target that finds a
# crash, a leak or a sanitizer error (its reproducer is kept in the build folder).
# Usage: run.sh <build folder> <runs> <target>...
set -euo pipefail
build=$1 runs=$2
shift 2
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
bin="$build/bin"
work="$build/fuzz-work"
rm -rf "$work/seeds"
mkdir -p "$work"
"$bin/fuzz_make_seeds" "$source_dir" "$work/seeds"

total_runs=0 total_seconds=0
for name in "$@"; do
  corpus="$work/corpus/$name"
  mkdir -p "$corpus" "$work/artifacts/$name"
  log="$work/$name.log"
  started=$(date +%s.%N)
  status=0
  "$bin/fuzz_$name" -runs="$runs" -seed=1 -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/$name/" \
    "$corpus" "$work/seeds/$name" >"$log" 2>&1 || status=$?
  ended=$(date +%s.%N)
  seconds=$(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.1f", b - a }')
  executed=$(awk '/stat::number_of_executed_units/ { print $2 }' "$log")
  if [ "$status" -ne 0 ] || [ -z "$executed" ]; then
    echo "fuzz $name: FAILED (status $status); log $log, reproducers in $work/artifacts/$name/" >&2
    grep -E "ERROR|SUMMARY|Test unit written" "$log" >&2 || tail -20 "$log" >&2
    exit 1
  fi
  echo "fuzz $name: $executed executions in ${seconds}s, corpus $(ls "$corpus" | wc -l) inputs, clean"
  total_runs=$((total_runs + executed))
  total_seconds=$(awk -v a="$total_seconds" -v b="$seconds" 'BEGIN { printf "%.1f", a + b }')
done
echo "fuzz: $total_runs executions over $# targets in ${total_seconds}s, no crash, leak or sanitizer error"

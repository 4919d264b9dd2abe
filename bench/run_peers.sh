#!/usr/bin/env bash
# Lexova beside MyThes and Hunspell in one run on this machine: builds the project
# (with the bundled english.tth), runs bench_peers and writes the table to
# docs/benchmarks.md (MyThes also on english.tth's own words, written out in its
# format). With --start it measures only the start of a process (a whole `lexova
# lookup`, a fresh process's open and first lookup with a stored index, a further
# process's private memory) beside MyThes and wn, into docs/start.md.
# Usage: bash bench/run_peers.sh [--start] [BUILD_DIR] [benchmark options]
set -euo pipefail
cd "$(dirname "$0")/.."
start_only=0
if [ "${1:-}" = "--start" ]; then
  start_only=1
  shift
fi
build_dir=${1:-build}
shift || true
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir" -j"$(nproc)" --target bench_peers english_thesaurus
# MyThes on the same data: english.tth's text written out as a MyThes .dat/.idx.
mythes="$build_dir/data/english-mythes"
if [ ! -f "$mythes.idx" ] || [ "$build_dir/data/english.txt" -nt "$mythes.idx" ]; then
  python3 bench/mythes_from_text.py "$build_dir/data/english.txt" "$mythes.dat" "$mythes.idx"
fi
export LEXOVA_BENCH_MYTHES="$mythes"
if [ "$start_only" -eq 1 ]; then
  "$build_dir/bin/bench_peers" --start docs/start.md
else
  "$build_dir/bin/bench_peers" --results docs/benchmarks.md "$@"
fi

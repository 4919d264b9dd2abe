#!/usr/bin/env bash
# Lexova beside MyThes and Hunspell in one run on this machine: builds the project
# (with the bundled english.tth), runs bench_peers and writes the table to
# bench/RESULTS.md. Usage: bash bench/run_peers.sh [BUILD_DIR] [benchmark options]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir" -j"$(nproc)" --target bench_peers english_thesaurus
"$build_dir/bin/bench_peers" --results bench/RESULTS.md "$@"

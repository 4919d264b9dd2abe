#!/usr/bin/env bash
# Suggestions beside Hunspell's on Debian's codespell dictionary: builds the
# project (with the bundled english.tth), runs suggest_quality and writes the
# figures to docs/suggestions.md. Usage: bash bench/run_suggest_quality.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir" -j"$(nproc)" --target suggest_quality english_thesaurus
"$build_dir/bin/suggest_quality" --results docs/suggestions.md

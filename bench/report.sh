#!/usr/bin/env bash
# Every report of the project beside its peers, from one run on this machine:
# builds the project (with the bundled english.tth), writes docs/benchmarks.md
# (Lexova beside MyThes and Hunspell), docs/start.md (the start of a process
# beside MyThes and wn) and docs/suggestions.md (suggestions beside Hunspell's on
# codespell's dictionary), then README.md's quotes of their ratios
# (bench/report_quotes.py). Each figure sits beside its peer's from the same run.
# Usage: bash bench/report.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
bash bench/run_peers.sh "$build_dir"
bash bench/run_peers.sh --start "$build_dir"
bash bench/run_suggest_quality.sh "$build_dir"
python3 bench/report_quotes.py .

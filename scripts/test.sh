#!/usr/bin/env bash
# Set-up, build, and the whole test suite; then the same suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer (leaks checked as each test
# process ends), and every fuzz target for a bounded number of runs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
seconds_since() { echo $(( $(date +%s) - $1 )); }

bash scripts/setup.sh
ctest --test-dir build --output-on-failure -j"$jobs"

# The sanitizer build.
started=$(date +%s)
LEXOVA_BUILD_DIR=build-asan bash scripts/setup.sh -DLEXOVA_SANITIZE=ON
# A host program built without the sanitizers (the installed-tree test) loads the
# sanitized library, and so the sanitizer's runtime, after the C library.
export ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j"$jobs" | tee build-asan/ctest.log | grep -E "tests passed|tests failed" || true
grep -q "100% tests passed" build-asan/ctest.log || { echo "sanitizer run: FAILED" >&2; exit 1; }
# The figures of the fault and load tests, from the sanitizer build.
build-asan/bin/unit_tests --gtest_filter='AllocationFaults.*:WriteFaults.*:KillFaults.*:Stress.*' --gtest_brief=1 |
  grep -E "^(fault points: [0-9]|kill points:|stress:)"
echo "sanitizer run: $(grep -oE 'out of [0-9]+' build-asan/ctest.log | grep -oE '[0-9]+') tests clean under ASan+UBSan+LSan, build and run in $(seconds_since "$started")s"

# The fuzz targets (clang, libFuzzer), a fixed number of runs each.
started=$(date +%s)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLEXOVA_FUZZ=ON -DBUILD_TESTING=OFF \
  -DLEXOVA_FUZZ_RUNS="${LEXOVA_FUZZ_RUNS:-40000}" >/dev/null
cmake --build build-fuzz --target fuzz_run -j"$jobs" | grep -E "^fuzz"
echo "fuzz targets built and run in $(seconds_since "$started")s"

#!/usr/bin/env bash
# Set-up, build, and the whole test suite; then the same suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer (leaks checked as each test
# process ends), the tests of threads built with ThreadSanitizer, and every fuzz
# target for a bounded number of runs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
seconds_since() { echo $(( $(date +%s) - $1 )); }
# Test programs run here by hand (not through ctest) keep their stored indexes in
# the build tree too, not in the user's ~/.cache/lexova.
export XDG_CACHE_HOME="$PWD/build/test-cache"

# Warnings are errors here, so none is left.
bash scripts/setup.sh -DLEXOVA_WERROR=ON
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

# ThreadSanitizer: the unit tests alone, and of them those that run sessions,
# index builds, settings, the log and client tasks on threads side by side (less
# the one that indexes a file of 16 MiB of words, a minute under TSan for a size
# the others' threads do not need). Any report of a race or a lock-order
# inversion fails the run.
started=$(date +%s)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXOVA_TSAN=ON >/dev/null
cmake --build build-tsan --target unit_tests -j"$jobs" >/dev/null
mkdir -p build-tsan/test-config
XDG_CONFIG_HOME="$PWD/build-tsan/test-config" TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  build-tsan/bin/unit_tests --gtest_filter='Stress.*:Concurrency.*:IndexTest.*:Registry.*:Tasks.*-IndexTest.IndexesAFileWhoseWordsPassSixteenMebibytes' --gtest_brief=1 \
  > build-tsan/tsan.log 2>&1 || { tail -60 build-tsan/tsan.log >&2; echo "thread sanitizer run: FAILED" >&2; exit 1; }
echo "thread sanitizer run: $(grep -oE '[0-9]+ tests? from [0-9]+ test suites? ran' build-tsan/tsan.log) clean under TSan, build and run in $(seconds_since "$started")s"

# The fuzz targets (clang, libFuzzer), a fixed number of runs each.
started=$(date +%s)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLEXOVA_FUZZ=ON -DBUILD_TESTING=OFF \
  -DLEXOVA_FUZZ_RUNS="${LEXOVA_FUZZ_RUNS:-40000}" >/dev/null
cmake --build build-fuzz --target fuzz_run -j"$jobs" | grep -E "^fuzz"
echo "fuzz targets built and run in $(seconds_since "$started")s"

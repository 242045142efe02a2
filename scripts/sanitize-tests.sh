#!/usr/bin/env bash
# Builds the application's and the data layer's tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own and runs them.
# Not part of the normal test run: the instrumented build and run take long.
#
#   scripts/sanitize-tests.sh [build folder]      (default: build-sanitize)
#   JOBS=3 scripts/sanitize-tests.sh              (parallel compile and test jobs)
#   GTEST_FILTER='Suite.*' scripts/sanitize-tests.sh   (a part of the tests)
#   BUILD_ONLY=1 scripts/sanitize-tests.sh        (build, run nothing)
#   LEAKS=1 scripts/sanitize-tests.sh             (also check for leaks, see below)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-"$source_dir/build-sanitize"}
jobs=${JOBS:-$(nproc)}

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAMVORIA_ASAN=ON -DTAMVORIA_UBSAN=ON -DTAMVORIA_BENCHMARKS=OFF -DTAMVORIA_WINDOWS_RUNNER=OFF
cmake --build "$build_dir" --target quorvane_tests tamvoria_data_tests tamvoria_core_tests -j "$jobs"

[[ -n "${BUILD_ONLY:-}" ]] && exit 0

# Leaks are checked on request only: Qt, fontconfig and the platform plug-in
# keep caches for the life of the process; the suppressions file names those,
# so that what is reported is ours.
leaks=0
if [[ -n "${LEAKS:-}" ]]; then
    leaks=1
    export LSAN_OPTIONS="suppressions=$source_dir/scripts/lsan-suppressions.txt:print_suppressions=0:${LSAN_OPTIONS:-}"
fi
export ASAN_OPTIONS="detect_leaks=$leaks:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
# The instrumented build runs several times slower: the window tests' waits
# for the application's first answers stretch by this much.
export TAMVORIA_TEST_WAIT_FACTOR=${TAMVORIA_TEST_WAIT_FACTOR:-4}
cd "$build_dir"
ctest -j "$jobs" --output-on-failure -R '^(quorvane_tests_[0-9]+|tamvoria_data_tests|tamvoria_core_tests)$'

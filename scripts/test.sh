#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test, then runs each fuzz
# target for a few seconds on its seed corpus.
#   SANITIZE=1 scripts/test.sh   (make test SANITIZE=1): the whole suite, desktop tests
#   included, built by clang with ASan and UBSan in build-sanitize.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# The fuzz targets first, so that the test summary stays the last lines.
scripts/fuzz.sh "${FUZZ_SECONDS:-3}"

if [ "${SANITIZE:-0}" = 1 ]; then
  CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DPARVELA_SANITIZE=ON -DPARVELA_WERROR=OFF \
    -DPARVELA_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only"
  cmake --build build-sanitize --parallel
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/scripts/sanitizer-undefined.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizer-leaks.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  # Several times slower under the sanitizers: fewer at once, more time each (the tests'
  # own time-outs grow with the build, tests/CMakeLists.txt).
  scripts/with-display.sh ctest --test-dir build-sanitize --output-on-failure --parallel "$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))" --timeout 900
  exit 0
fi

cmake -S . -B build -G Ninja
cmake --build build --parallel
# The desktop tests (label "desktop") open WebKitGTK views: they get a private Xvfb display
# unless one is already there.
scripts/with-display.sh ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300

#!/usr/bin/env bash
# Builds the fuzz targets (clang: libFuzzer, ASan, UBSan) in build-fuzz and runs each on its
# seed corpus and dictionary for the time given.
#   scripts/fuzz.sh [seconds per target, default 60] [target...]   (targets: fuzz/CMakeLists.txt)
# Inputs found to add coverage go to build-fuzz/corpus/<target>, kept between runs (copy the
# good ones into fuzz/corpus/<target>); a crash goes to build-fuzz/crashes/<target>-*, and
# the script fails. Reproduce one with: build-fuzz/fuzz/fuzz_<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(url json plist defaults hexcolor login router http replies openurl)
fi

# -O1 with line tables: quick to build, fast enough to fuzz, readable stack traces.
echo "fuzz: building the fuzz targets with clang (libFuzzer, ASan, UBSan) in build-fuzz..."
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPARVELA_FUZZ=ON -DPARVELA_BUILD_TESTS=OFF \
  -DPARVELA_BUILD_BENCHMARKS=OFF -DPARVELA_WERROR=OFF -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target fuzzers >/dev/null

echo "fuzz: running ${#targets[@]} targets for ${seconds} s each..."
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizer-leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p build-fuzz/crashes
passed=0
failed=0
for target in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$target"
  log="build-fuzz/fuzz-$target.log"
  if build-fuzz/fuzz/"fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -dict="fuzz/dict/$target.dict" -artifact_prefix="build-fuzz/crashes/$target-" \
      "build-fuzz/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
    echo "fuzz $target: $(grep -Eo '#[0-9]+' "$log" | tail -1 | tr -d '#') runs, no failure"
    passed=$((passed + 1))
  else
    echo "fuzz $target: FAILED (see $log)"
    tail -40 "$log"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

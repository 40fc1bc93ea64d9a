#!/usr/bin/env bash
# Builds the test programs with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
programs=(platform_tests tilemap_tests game_tests)
if [ ! -f build-asan/CMakeCache.txt ]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRACKENWYN_SANITIZE=ON
fi
cmake --build build-asan -j"$jobs" --target "${programs[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for p in "${programs[@]}"; do
  echo "== $p (sanitizers)"
  build-asan/tests/"$p" --gtest_brief=1
done

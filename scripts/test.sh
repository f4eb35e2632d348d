#!/usr/bin/env bash
# Builds everything and runs every test. With --sanitize the build uses
# AddressSanitizer and UndefinedBehaviorSanitizer (in its own build folder);
# with --thread it builds the value-layer tests under ThreadSanitizer and runs
# those of threads and sessions.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-deps.sh
build=build
# The packages are there (ensure-deps): insist on the tests and benchmarks. CI
# runs this script, and a warning fails it.
flags=(-DKORVEX_TESTS=ON -DKORVEX_BENCHMARKS=ON -DKORVEX_WERROR=ON)
if [ "${1:-}" = "--thread" ]; then
  cmake -S . -B build-tsan -DKORVEX_THREAD_SANITIZE=ON -DKORVEX_TESTS=ON -DKORVEX_BENCHMARKS=OFF -DKORVEX_WERROR=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build-tsan -j"$(nproc)" --target korvex_values16 korvex_values32
  for bits in 16 32; do
    build-tsan/bin/korvex_values$bits --gtest_filter='Threads.*:Sessions.*'
  done
  exit 0
fi
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  flags+=(-DKORVEX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" -j"$(nproc)" --output-on-failure

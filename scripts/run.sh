#!/usr/bin/env bash
# Builds the library and the programs only (no tests, no benchmarks, in a
# build folder of their own) and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-deps.sh build
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKORVEX_BENCHMARKS=OFF >/dev/null
cmake --build build-run -j"$(nproc)"
./build-run/bin/factor -f "10#34+9"

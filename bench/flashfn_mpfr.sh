#!/usr/bin/env bash
# Times the elementary functions of flash numbers beside GNU MPFR at the same
# precision, in both word builds, and prints microseconds per call and the
# ratio. Installs libmpfr-dev when it is missing.
# Usage: bash bench/flashfn_mpfr.sh [build folder] [extra Google Benchmark options]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-bench}"
shift || true
bash scripts/ensure-deps.sh
if [ ! -e /usr/include/mpfr.h ] && [ ! -e /usr/include/x86_64-linux-gnu/mpfr.h ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq libmpfr-dev >/dev/null
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target bench_flashfn16 bench_flashfn32 -j2 >/dev/null
for bits in 16 32; do
    echo "== ${bits}-bit build"
    "$build/bin/bench_flashfn${bits}" --benchmark_min_time=0.05 "$@" | sed -n '/^call (CPU/,$p'
done

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in build-fuzz/) and runs them.
#
#   bash scripts/fuzz.sh [--seconds S | --runs N] [--build-dir DIR]
#                        [--no-build | --build-only] [target...]
#
# Targets: read16 read32 flash16 flash32 formula network (all by default).
# Each runs for S seconds (default 60) or N executions, on a working corpus in
# DIR/corpus/ that grows from run to run, seeded from fuzz/corpus/ and
# fuzz/regressions/.
# With --runs the run is reproducible (fixed seed) and the working corpus is
# thrown away afterwards. Inputs that fail land in DIR/findings/<target>/.
# Prints executions, time and findings per target; the exit status is 1 if
# any target found a fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
seconds=60 runs="" build_first=1 build_only=0 targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build-dir) build=$2; shift 2 ;;
    --no-build) build_first=0; shift ;;
    --build-only) build_only=1; shift ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(read16 read32 flash16 flash32 formula network)

# The corpus a target starts from: the 16- and 32-bit builds share theirs.
corpus_name() { echo "${1%16}" | sed 's/32$//'; }

if [ $build_first = 1 ]; then
  bash "$root/scripts/ensure-deps.sh"
  cxx=$(command -v clang++-14 || command -v clang++)
  cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Debug \
        -DKORVEX_FUZZ=ON -DBUILD_TESTING=OFF -DKORVEX_BENCHMARKS=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
fi
[ $build_only = 1 ] && exit 0

status=0
printf '%-10s %12s %10s %9s\n' target executions seconds findings
for target in "${targets[@]}"; do
  name=$(corpus_name "$target")
  work=$build/corpus/$target
  findings=$build/findings/$target
  mkdir -p "$work" "$findings"
  flags=(-max_len=4096 -timeout=20 -artifact_prefix="$findings/" -print_final_stats=1)
  if [ -n "$runs" ]; then
    work=$(mktemp -d)
    flags+=(-runs="$runs" -seed=1)
  else
    flags+=(-max_total_time="$seconds")
  fi
  seeds=("$root/fuzz/corpus/$name")
  [ -d "$root/fuzz/regressions/$name" ] && seeds+=("$root/fuzz/regressions/$name")
  log=$build/$target.log
  before=$(find "$findings" -type f | wc -l)
  start=$(date +%s%N)
  if ! "$build/bin/fuzz_$target" "${flags[@]}" "$work" "${seeds[@]}" >"$log" 2>&1; then
    status=1
  fi
  elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  [ -n "$runs" ] && rm -rf "$work"
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(( $(find "$findings" -type f | wc -l) - before ))
  printf '%-10s %12s %6d.%03d %9s\n' "$target" "${executions:-?}" $((elapsed_ms / 1000)) $((elapsed_ms % 1000)) "$found"
  if grep -q '^==[0-9]*==ERROR\|^fault:\|SUMMARY: \|deadly signal' "$log"; then
    status=1
    echo "--- $target: $log" >&2
    grep -m1 -A30 '^==[0-9]*==ERROR\|^fault:\|runtime error\|deadly signal' "$log" >&2 || true
  fi
done
exit $status

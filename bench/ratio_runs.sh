#!/usr/bin/env bash
# Runs one benchmark program of several builds in turn, several rounds, and
# prints for each build the median over the rounds of korvex's time over the
# peer's (gmp or mpfr) for each case. Times on a shared machine drift by tens
# of percent between runs; a ratio taken within one run, its median over
# alternating runs, moves far less, and the builds see the same conditions.
# Usage: bash bench/ratio_runs.sh <program> <filter> <rounds> <build folder>...
#   e.g. bash bench/ratio_runs.sh bench_flash16 10w 5 ../before/build build
set -euo pipefail
[ $# -ge 4 ] || {
    echo "usage: $0 <program> <filter> <rounds> <build folder>..." >&2
    exit 2
}
program=$1 filter=$2 rounds=$3
shift 3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for round in $(seq "$rounds"); do
    for i in $(seq $#); do
        build=${!i}
        "$build/bin/$program" --benchmark_filter="$filter" --benchmark_min_time=0.05 \
            --benchmark_out="$out/$i.$round.json" --benchmark_out_format=json >/dev/null 2>&1
    done
done
python3 - "$out" "$rounds" "$@" <<'EOF'
import collections, json, statistics, sys

out, rounds, builds = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
for i, build in enumerate(builds, 1):
    ratios = collections.defaultdict(list)
    for r in range(1, rounds + 1):
        times = {}
        for b in json.load(open(f"{out}/{i}.{r}.json"))["benchmarks"]:
            op, who, case = (b["name"].split("/") + ["", ""])[:3]
            times[(op, case, who)] = b["real_time"]
        for (op, case, who), t in times.items():
            for peer in ("gmp", "mpfr"):
                if who == "korvex" and (op, case, peer) in times:
                    ratios[(op, case)].append(t / times[(op, case, peer)])
    print(build)
    for (op, case), r in sorted(ratios.items(), key=lambda kv: (kv[0][1], kv[0][0])):
        print(f"  {op:6s} {case:14s} {statistics.median(r):6.2f}   (runs {min(r):.2f}-{max(r):.2f})")
EOF

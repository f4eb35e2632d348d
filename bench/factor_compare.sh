#!/usr/bin/env bash
# Times the factor program beside GNU coreutils factor on the numbers of the
# test fixture: balanced semiprimes of 12 to 24 digits, and the numbers of more
# than 25 digits that p+1 and p-1 split. Prints a table (best of three runs).
# Usage: bash bench/factor_compare.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
ours="${1:-build}/bin/factor"
theirs="$(command -v /usr/bin/factor || command -v gfactor || true)"
[ -x "$ours" ] || { echo "build the project first: $ours is missing" >&2; exit 1; }
[ -n "$theirs" ] || { echo "GNU coreutils factor is missing" >&2; exit 1; }

# Best wall time of three runs, in milliseconds.
best_ms() {
    local best="" start end ms
    for _ in 1 2 3; do
        start=$(date +%s%N)
        "$@" >/dev/null || true
        end=$(date +%s%N)
        ms=$(( (end - start) / 1000000 ))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
}

printf "%-10s %-32s %6s %12s %12s  %s\n" kind number digits "korvex ms" "coreutils ms" "korvex result"
while read -r kind n p q; do
    out=$("$ours" "$n" | tr '\b' '\n' || true)
    if grep -q "I give up" <<<"$out"; then
        result="gave up"
    else
        result="$(grep -c "^prime factor" <<<"$out") prime factors"
    fi
    printf "%-10s %-32s %6d %12d %12d  %s\n" "$kind" "$n" "${#n}" \
        "$(best_ms "$ours" "$n")" "$(best_ms "$theirs" "$n")" "$result"
done < tests/factor/numbers.txt

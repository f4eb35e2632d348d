#!/usr/bin/env bash
# Times the factor program on balanced semiprimes of 30, 36, 40 and 44 digits
# (the sizes that reach the quadratic sieve) beside PARI/GP's factor and GNU
# coreutils factor, and prints the median wall time per size and the ratios.
# The numbers are made by PARI/GP from a fixed seed, so every run times the same
# ones. GNU factor is stopped after a time limit; once it passes the limit at a
# size, the larger sizes are not tried and its median shows as "> limit".
# Usage: bash bench/factor_sieve.sh [build folder] [numbers per size] [limit s]
set -euo pipefail
cd "$(dirname "$0")/.."
ours="${1:-build}/bin/factor"
count="${2:-5}"
limit="${3:-30}"
[ -x "$ours" ] || { echo "build the project first: $ours is missing" >&2; exit 1; }
if ! command -v gp >/dev/null; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq pari-gp >/dev/null
fi
gnu="$(command -v /usr/bin/factor || true)"

# Wall time of a command in milliseconds; fails when it ran past the limit.
time_ms() {
    local start end
    start=$(date +%s%N)
    timeout "$limit" "$@" >/dev/null || return 1
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# Balanced semiprimes of d digits: two random primes of d/2 digits each.
numbers() {
    gp -q -f 2>/dev/null <<GP | tr -d '\033' | sed 's/\[[0-9;]*m//g'
setrand($1); k = 0; while (k < $count, p = randomprime([10^($1/2-1), 10^($1/2)]); q = randomprime([10^($1/2-1), 10^($1/2)]); if (#digits(p*q) == $1, print(p*q); k++));
GP
}

printf "%6s %12s %12s %14s %10s %10s\n" digits "korvex ms" "PARI/GP ms" "coreutils ms" "vs PARI" "vs GNU"
gnu_out=0
for digits in 30 36 40 44; do
    ours_t=() pari_t=() gnu_t=()
    for n in $(numbers "$digits"); do
        out=$("$ours" "$n")
        [ "$(grep -o 'prime factor' <<<"$out" | wc -l)" -eq 2 ] || { echo "factor did not split $n" >&2; exit 1; }
        ours_t+=("$(time_ms "$ours" "$n")")
        pari_t+=("$(time_ms gp -q -f <<<"factor($n)")")
        if [ -n "$gnu" ] && [ "$gnu_out" -eq 0 ]; then
            if t=$(time_ms "$gnu" "$n"); then gnu_t+=("$t"); else gnu_out=1; fi
        fi
    done
    o=$(printf "%s\n" "${ours_t[@]}" | median)
    p=$(printf "%s\n" "${pari_t[@]}" | median)
    if [ "$gnu_out" -eq 0 ] && [ ${#gnu_t[@]} -gt 0 ]; then
        g=$(printf "%s\n" "${gnu_t[@]}" | median)
        vs_gnu=$(awk -v o="$o" -v g="$g" 'BEGIN { printf "%.1fx", g / (o > 0 ? o : 1) }')
    else
        g="> $((limit * 1000))"
        vs_gnu=$(awk -v o="$o" -v l="$limit" 'BEGIN { printf "> %.0fx", l * 1000 / (o > 0 ? o : 1) }')
    fi
    vs_pari=$(awk -v o="$o" -v p="$p" 'BEGIN { printf "%.1fx", o / (p > 0 ? p : 1) }')
    printf "%6d %12d %12d %14s %10s %10s\n" "$digits" "$o" "$p" "$g" "$vs_pari" "$vs_gnu"
done
echo "vs PARI: korvex time / PARI time (lower is better); vs GNU: GNU time / korvex time (higher is better)."

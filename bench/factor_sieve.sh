#!/usr/bin/env bash
# Times the factor program on balanced semiprimes of 30, 36, 40 and 44 digits
# (the sizes that reach the quadratic sieve) beside PARI/GP's factor and GNU
# coreutils factor, and prints the median wall time per size and the ratios.
# Given a second factor program (an earlier build), it times that one too, on
# the same numbers in the same turns, so that both meet the same load.
# The numbers are made by PARI/GP from a fixed seed, so every run times the same
# ones. Each number is run `runs` times by every program and its best time
# kept, which keeps out most of the noise of a shared machine. GNU factor is
# stopped after a time limit; once it passes the limit at a size, the larger
# sizes are not tried and its median shows as "> limit".
# Usage: bash bench/factor_sieve.sh [build folder] [numbers per size] [limit s]
#                                   [runs per number] [earlier factor program]
set -euo pipefail
cd "$(dirname "$0")/.."
ours="${1:-build}/bin/factor"
count="${2:-5}"
limit="${3:-30}"
runs="${4:-1}"
before="${5:-}"
[ -x "$ours" ] || { echo "build the project first: $ours is missing" >&2; exit 1; }
[ -z "$before" ] || [ -x "$before" ] || { echo "$before is not a program" >&2; exit 1; }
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

# Best of `runs` wall times of a command (standard input is read once).
best_ms() {
    local input best="" t i
    input="$(cat)"
    for ((i = 0; i < runs; i++)); do
        t=$(time_ms "$@" <<<"$input") || return 1
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    done
    echo "$best"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# Lines "number time": the best time of each number, then their median.
best_median() { printf "%s\n" "$@" | sort -k1,1 -k2,2n | awk '$1 != last { print $2; last = $1 }' | median; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1fx", a / (b > 0 ? b : 1) }'; }

# Balanced semiprimes of d digits: two random primes of d/2 digits each.
numbers() {
    gp -q -f 2>/dev/null <<GP | tr -d '\033' | sed 's/\[[0-9;]*m//g'
setrand($1); k = 0; while (k < $count, p = randomprime([10^($1/2-1), 10^($1/2)]); q = randomprime([10^($1/2-1), 10^($1/2)]); if (#digits(p*q) == $1, print(p*q); k++));
GP
}

# A run must print two prime factors.
check() {
    out=$("$1" "$2")
    [ "$(grep -o 'prime factor' <<<"$out" | wc -l)" -eq 2 ] || { echo "$1 did not split $2" >&2; exit 1; }
}

if [ -n "$before" ]; then
    printf "%6s %10s %10s %10s %12s %8s %10s %10s %8s\n" digits "before ms" "korvex ms" "PARI ms" "coreutils ms" \
        speedup "before/PARI" "korvex/PARI" "vs GNU"
else
    printf "%6s %12s %12s %14s %10s %10s\n" digits "korvex ms" "PARI/GP ms" "coreutils ms" "vs PARI" "vs GNU"
fi
gnu_out=0
for digits in 30 36 40 44; do
    ours_t=() pari_t=() gnu_t=() before_t=()
    for n in $(numbers "$digits"); do
        check "$ours" "$n"
        [ -z "$before" ] || check "$before" "$n"
        for ((i = 0; i < runs; i++)); do
            # One turn: every program once, so that they share the load alike.
            ours_t+=("$n $(time_ms "$ours" "$n")")
            [ -z "$before" ] || before_t+=("$n $(time_ms "$before" "$n")")
            pari_t+=("$n $(time_ms gp -q -f <<<"factor($n)")")
        done
        if [ -n "$gnu" ] && [ "$gnu_out" -eq 0 ]; then
            if t=$(best_ms "$gnu" "$n" </dev/null); then gnu_t+=("$t"); else gnu_out=1; fi
        fi
    done
    o=$(best_median "${ours_t[@]}")
    p=$(best_median "${pari_t[@]}")
    if [ "$gnu_out" -eq 0 ] && [ ${#gnu_t[@]} -gt 0 ]; then
        g=$(printf "%s\n" "${gnu_t[@]}" | median)
        vs_gnu=$(ratio "$g" "$o")
    else
        g="> $((limit * 1000))"
        vs_gnu="> $(awk -v o="$o" -v l="$limit" 'BEGIN { printf "%.0fx", l * 1000 / (o > 0 ? o : 1) }')"
    fi
    if [ -n "$before" ]; then
        b=$(best_median "${before_t[@]}")
        printf "%6d %10d %10d %10d %12s %8s %10s %10s %8s\n" "$digits" "$b" "$o" "$p" "$g" "$(ratio "$b" "$o")" \
            "$(ratio "$b" "$p")" "$(ratio "$o" "$p")" "$vs_gnu"
    else
        printf "%6d %12d %12d %14s %10s %10s\n" "$digits" "$o" "$p" "$g" "$(ratio "$o" "$p")" "$vs_gnu"
    fi
done
echo "x/PARI: time over PARI/GP's (lower is better); vs GNU: GNU time over korvex's (higher is better)."
[ -z "$before" ] || echo "speedup: the earlier program's time over korvex's."

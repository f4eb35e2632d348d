#!/usr/bin/env bash
# Times the factor program beside PARI/GP's factor() on fresh balanced
# semiprimes (two random primes of half the digits each) at 46, 50, 56, 60,
# 66, 70 and 76 digits, one core each, both programs on every number in turn
# so that they meet the same load. Prints per size the median wall times, the
# ratio, where the factor program spent its time (the fixed methods, the
# further curves, the self-initialising sieve), its largest peak resident
# memory and the sieve's parameters.
# The numbers are new on every run unless SEED is set.
# Usage: bash bench/factor_pari.sh [build folder] [numbers per size] [sizes...]
set -euo pipefail
cd "$(dirname "$0")/.."
ours="${1:-build}/bin/factor"
count="${2:-3}"
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(46 50 56 60 66 70 76)
seed="${SEED:-$(date +%s)}"
[ -x "$ours" ] || { echo "build the project first: $ours is missing" >&2; exit 1; }
rss_file="$(mktemp)"
trap 'rm -f "$rss_file"' EXIT
if ! command -v gp >/dev/null; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq pari-gp >/dev/null
fi

# Milliseconds from bash's own clock: no process is started for a stamp.
now_ms() { local t="${EPOCHREALTIME/[.,]/}"; echo $(( t / 1000 )); }

# Balanced semiprimes of d digits.
numbers() {
    gp -q -f 2>/dev/null <<GP | tr -d '\033' | sed 's/\[[0-9;]*m//g'
setrand($seed + $1); k = 0; while (k < $count, p = randomprime([10^($1\2-1), 10^($1\2)]); q = randomprime([10^($1-$1\2-1), 10^($1-$1\2)]); if (#digits(p*q) == $1, print(p*q); k++));
GP
}

# Runs factor on n with each output line stamped as it arrives; prints
# "total fixed curves sieve" in ms, the peak resident memory in KB and the
# sieve's parameters. Fails unless exactly two prime factors were printed.
run_ours() {
    local start line stamp further="" curves="" sieve="" primes=0 params="-"
    start=$(now_ms)
    while IFS= read -r line; do
        stamp=$(now_ms)
        # Progress fields are rewritten with backspaces: the line is what follows the last.
        line="${line##*$'\b'}"
        case "$line" in
            "now looking for a perfect power"*) [ -n "$further" ] || further=$stamp ;;
            "now trying lenstra's method using"*"more curves"*) [ -n "$curves" ] || curves=$stamp ;;
            "now trying the self-initialising quadratic sieve"*) [ -n "$sieve" ] || sieve=$stamp ;;
            "using multiplier"*", interval"*) params="${line#using multiplier }" ;;
            *"prime factor"*) primes=$((primes + 1)) ;;
        esac
    done < <(stdbuf -oL /usr/bin/time -f %M -o "$rss_file" "$ours" "$1")
    local end
    end=$(now_ms)
    [ "$primes" -eq 2 ] || { echo "factor did not split $1" >&2; exit 1; }
    further=${further:-$end}
    sieve=${sieve:-$end}
    curves=${curves:-$sieve}
    echo "$((end - start)) $((further - start)) $((sieve - curves)) $((end - sieve)) $(tail -1 "$rss_file") $params"
}

# PARI/GP's stack may grow to 1 GB: its default of 8 MB overflows from 60 digits.
run_pari() {
    local start
    start=$(now_ms)
    gp -q -f -s 1000000000 <<<"factor($1)" >/dev/null || { echo "PARI/GP failed on $1" >&2; exit 1; }
    echo $(( $(now_ms) - start ))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "seed $seed, $count numbers a size; times in ms, medians"
printf "%6s %9s %9s %8s %9s %9s %9s %8s  %s\n" digits korvex PARI/GP "ratio" fixed curves sieve "peak MB" \
    "sieve parameters (first number)"
for digits in "${sizes[@]}"; do
    totals=() fixed=() curves=() sieve=() pari=() first_params="" peak=0
    for n in $(numbers "$digits"); do
        read -r t f c s rss params < <(run_ours "$n")
        [ -n "${rss:-}" ] || exit 1
        [ "$rss" -le "$peak" ] || peak=$rss
        [ -n "$first_params" ] || first_params="$params"
        totals+=("$t") fixed+=("$f") curves+=("$c") sieve+=("$s")
        p=$(run_pari "$n") || exit 1
        pari+=("$p")
    done
    o=$(printf "%s\n" "${totals[@]}" | median)
    p=$(printf "%s\n" "${pari[@]}" | median)
    printf "%6d %9d %9d %7.2fx %9d %9d %9d %8d  %s\n" "$digits" "$o" "$p" \
        "$(awk -v a="$o" -v b="$p" 'BEGIN { print a / (b > 0 ? b : 1) }')" "$(printf "%s\n" "${fixed[@]}" | median)" \
        "$(printf "%s\n" "${curves[@]}" | median)" "$(printf "%s\n" "${sieve[@]}" | median)" $((peak / 1024)) \
        "$first_params"
done
echo "ratio: korvex time over PARI/GP's (lower is better). fixed: trial division to the eight curves;"
echo "curves: the further elliptic curves; sieve: the self-initialising sieve, linear algebra included;"
echo "peak MB: the largest peak resident memory of factor at the size."

#!/usr/bin/env bash
# Time to create a network (its two safe primes) with enrol, beside OpenSSL
# making two safe primes of the same sizes (p about 251 bits, q about 267).
#   bash bench/enrol_network.sh [runs] [build folder]
# Each run answers with its own random numbers and saves nothing.
set -euo pipefail
runs=${1:-10}
build=${2:-build}
enrol=$(realpath "$build/bin/enrol")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }

enrol_times=()
openssl_times=()
for ((i = 1; i <= runs; i++)); do
  seed=$((100000000 + 7919 * i))
  start="$((1000000007 * i))1234567890123"
  t0=$(now)
  printf '%s\n%s\nN\n\n' "$seed" "$start" | (cd "$work" && "$enrol" bench >/dev/null)
  t1=$(now)
  openssl prime -generate -safe -bits 251 >/dev/null
  openssl prime -generate -safe -bits 267 >/dev/null
  t2=$(now)
  enrol_times+=("$(awk "BEGIN { print $t1 - $t0 }")")
  openssl_times+=("$(awk "BEGIN { print $t2 - $t1 }")")
done

summary() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1; s += $1 }
    END { printf "%8.3f %8.3f %8.3f %8.3f", v[1], v[int((NR + 1) / 2)], s / NR, v[NR] }'
}

printf '%-34s %8s %8s %8s %8s   (seconds, %d runs)\n' "network of two safe primes" min median mean max "$runs"
printf '%-34s %s\n' "enrol (korvex16)" "$(summary "${enrol_times[@]}")"
printf '%-34s %s\n' "openssl prime -generate -safe" "$(summary "${openssl_times[@]}")"

#!/usr/bin/env bash
# Records the complete standard output (backspaces included) and the exit
# status of the factor program for every run listed in golden_numbers.txt.
# Each record is a line "run <arguments>", a line "status <n>", a line
# "bytes <n>", then exactly that many bytes of output and a newline.
# Usage: bash tests/factor/make_golden.sh build/bin/factor > tests/factor/golden_outputs.txt
set -euo pipefail
program="${1:?usage: make_golden.sh <factor program>}"
here="$(dirname "$0")"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
grep -v '^#' "$here/golden_numbers.txt" | while read -r -a args; do
    [ ${#args[@]} -gt 0 ] || continue
    status=0
    "$program" "${args[@]}" > "$out" || status=$?
    printf 'run %s\nstatus %d\nbytes %d\n' "${args[*]}" "$status" "$(wc -c < "$out")"
    cat "$out"
    printf '\n'
done

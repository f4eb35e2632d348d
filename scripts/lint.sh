#!/usr/bin/env bash
# Checks the layout of every C++ file against .clang-format and runs
# clang-tidy (.clang-tidy) over the library, the programs, the tests and the
# benchmarks. Exits non-zero on any difference or finding.
#
#   bash scripts/lint.sh [--format-only | --tidy-only]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-deps.sh lint
mode="${1:-all}"

if [ "$mode" != "--tidy-only" ]; then
  # Compares each file with its formatted text (--dry-run also reports
  # replacements of a namespace comment by the same text).
  unformatted=0
  while IFS= read -r file; do
    if ! clang-format-14 "$file" | cmp -s - "$file"; then
      echo "not as .clang-format lays it out: $file"
      unformatted=1
    fi
  done < <(git ls-files '*.cpp' '*.h' '*.hpp')
  [ "$unformatted" -eq 0 ] || exit 1
  echo "clang-format: every file as .clang-format lays it out"
fi

if [ "$mode" != "--format-only" ]; then
  cmake -S . -B build-lint -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DKORVEX_TESTS=ON -DKORVEX_BENCHMARKS=ON >/dev/null
  run-clang-tidy-14 -p build-lint -quiet -j "$(nproc)" >build-lint/clang-tidy.log 2>&1 || {
    grep -E "(warning|error):" build-lint/clang-tidy.log | sort -u
    echo "clang-tidy: findings above (whole log in build-lint/clang-tidy.log)"
    exit 1
  }
  echo "clang-tidy: no findings"
fi

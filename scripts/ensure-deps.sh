#!/usr/bin/env bash
# Installs the build and test dependencies when they are missing (Debian).
# With "build" only what building the library and the programs needs; with
# "lint" the formatter and clang-tidy as well.
set -euo pipefail
missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
if [ "${1:-}" = "lint" ]; then
  command -v clang-format-14 >/dev/null || missing+=(clang-format-14)
  command -v run-clang-tidy-14 >/dev/null || missing+=(clang-tidy-14)
fi
if [ "${1:-}" != "build" ]; then
  [ -e /usr/include/x86_64-linux-gnu/gmp.h ] || [ -e /usr/include/gmp.h ] || missing+=(libgmp-dev)
  [ -d /usr/include/gtest ] || missing+=(libgtest-dev)
  [ -d /usr/include/benchmark ] || missing+=(libbenchmark-dev)
  command -v pkg-config >/dev/null || missing+=(pkg-config)
  # The fuzz targets: clang 14 with its libFuzzer runtime.
  command -v clang++-14 >/dev/null || missing+=(clang-14)
  compgen -G "/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a" >/dev/null ||
    missing+=(libclang-rt-14-dev)
fi
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

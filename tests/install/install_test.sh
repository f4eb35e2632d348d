#!/usr/bin/env bash
# install_test.sh BUILD SOURCE FACTOR_NAME CXX PYTHON
# Installs BUILD into a temporary prefix, checks what landed there, builds the
# examples against it with CMake and with pkg-config in both word sizes, checks
# their output, builds one in a project that takes in the source tree, then
# uninstalls.
set -euo pipefail
build=$1 source=$2 factor_name=$3 cxx=$4 python=$5

work=$(mktemp -d)
prefix=$work/prefix
manifest=$build/install_manifest.txt
# The manifest of a real install from this build folder is what its uninstall
# removes: keep it for the user.
[ -e "$manifest" ] && cp "$manifest" "$work/manifest.saved"
restore() {
  if [ -e "$work/manifest.saved" ]; then cp "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap restore EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

libdir=$(cd "$prefix" && dirname "$(find . -name libkorvex16.a)")
[ -n "$libdir" ] || fail "libkorvex16.a not installed"
for f in "$libdir/libkorvex32.a" include/korvex.h include/korvex.hpp \
         "$libdir/cmake/korvex/korvexConfig.cmake" "$libdir/cmake/korvex/korvexConfigVersion.cmake" \
         "$libdir/pkgconfig/korvex16.pc" "$libdir/pkgconfig/korvex32.pc" \
         "bin/$factor_name" bin/enrol "share/man/man1/$factor_name.1" share/man/man1/enrol.1; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
if [ -e "$source/apps/fraccalc/CMakeLists.txt" ]; then
  for f in bin/fraccalc share/man/man1/fraccalc.1; do [ -e "$prefix/$f" ] || fail "$f not installed"; done
fi
if [ "$factor_name" != factor ] && [ -e "$prefix/bin/factor" ]; then
  fail "bin/factor installed: it would shadow the system's factor"
fi
"$prefix/bin/$factor_name" 1001 | grep -qx "prime factor     13" || fail "installed $factor_name does not run"

# The example, built as a user would: CMake's package, then pkg-config.
input=$'123456789012345678901\n-98765432109876543210\n'
cmake -S "$source/examples" -B "$work/example" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$work/example" >/dev/null
for bits in 16 32; do
  PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" \
    "$cxx" -std=c++20 -o "$work/pc$bits" "$source/examples/quickstart.cpp" \
    $(PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --cflags --libs "korvex$bits")
  for program in "$work/example/quickstart$bits" "$work/pc$bits"; do
    printf '%s' "$input" | "$program" > "$work/out" || fail "$program ended with status $?"
    "$python" - "$work/out" "$program" <<'PY' || exit 1
import sys
from fractions import Fraction
lines = dict(line.split(": ", 1) for line in open(sys.argv[1]).read().splitlines())
product = 123456789012345678901 * -98765432109876543210
if int(lines["product"]) != product:
    sys.exit(f"FAIL: {sys.argv[2]}: product {lines['product']}, expected {product}")
# The rounded sum must be a convergent of the exact sum other than the sum itself.
exact = Fraction(1, 10**20 + 39) + Fraction(1, 10**20 + 129)
got = Fraction(lines["sum"])
convergents, x, (h0, h1, k0, k1) = [], exact, (0, 1, 1, 0)
while True:
    a = x.numerator // x.denominator
    h0, h1, k0, k1 = h1, a * h1 + h0, k1, a * k1 + k0
    convergents.append(Fraction(h1, k1))
    if x == a:
        break
    x = 1 / (x - a)
if got == exact or got not in convergents or lines["exact"] != "0":
    sys.exit(f"FAIL: {sys.argv[2]}: sum {lines['sum']}, exact {lines['exact']}")
PY
  done
done

# The value-type examples, built by the package above, and their output.
"$python" - "$work/example" "$source/tests/values/references.h" <<'PY' || exit 1
import math, re, subprocess, sys
from fractions import Fraction
folder, references = sys.argv[1], open(sys.argv[2]).read()
def run(name):
    return subprocess.run([f"{folder}/{name}"], check=True, capture_output=True, text=True).stdout.splitlines()
def fail(message):
    sys.exit(f"FAIL: {message}")
exact = dict(line.split(" = ", 1) for line in run("exact"))
m = 2**2048 - 159
expected = {"100!": str(math.factorial(100)),
            "H(50)": f"{sum(Fraction(1, k) for k in range(1, 51))} (exact)",
            "1/17 mod 3233": str(pow(17, -1, 3233)),
            "3^(m-1) mod m": f"{pow(3, m - 1, m)} for m = 2^2048 - 159"}
if exact != expected:
    fail(f"exact: {exact}")
names = {"pi": "pi", "e": "e", "sqrt 2": "sqrt2", "sin 1/3": "sin_third"}
for line in run("constants"):
    name, value, decimals = re.fullmatch(r"(.+) = (\S+) \((\d+) decimals right\)", line).groups()
    reference = re.search(rf'reference_{names[name]} =\s*"([^"]+)"', references).group(1)
    got, want = Fraction(value), Fraction(reference)
    if int(decimals) < 250 or abs(got - want) > Fraction(1, 10 ** int(decimals)):
        fail(f"constants: {line}")
if run("errors") != ["error 2: Division by zero attempted", "error 3: Overflow - Number too big",
                     f"going on: 2^255 + 1 = {2**255 + 1}"]:
    fail("errors")
if run("threads") != [f"{n}! has {len(str(math.factorial(n)))} digits" for n in (50, 100, 150, 200)]:
    fail("threads")
PY

# The source tree taken in by a consumer project (add_subdirectory).
cmake -S "$source/tests/install/subproject" -B "$work/subproject" -DKORVEX_SOURCE="$source" \
      -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$work/subproject" --target errors >/dev/null
[ "$("$work/subproject/errors" | head -1)" = "error 2: Division by zero attempted" ] ||
  fail "the example built in a consumer project does not run"
[ ! -e "$work/subproject/korvex/bin/factor" ] || fail "a consumer project built the programs"

# Uninstall removes every file the install wrote.
cmake -DMANIFEST="$manifest" -P "$source/cmake/uninstall.cmake" >/dev/null
left=$(find "$prefix" -type f -o -type l)
[ -z "$left" ] || fail "left after uninstall: $left"
echo "install and example: passed"

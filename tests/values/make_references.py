# Writes references.h: the constants the value-layer tests check decimals of.
#   python3 tests/values/make_references.py > tests/values/references.h
import mpmath

mpmath.mp.dps = 460


def text(x):
    return mpmath.nstr(x, 420, strip_zeros=False)


print("// Decimal references from mpmath (tests/values/make_references.py), 400+ digits.")
print("#ifndef KORVEX_VALUES_REFERENCES_H\n#define KORVEX_VALUES_REFERENCES_H\n")
for name, v in [("pi", mpmath.pi), ("e", mpmath.e), ("sqrt2", mpmath.sqrt(2)),
                ("sin_third", mpmath.sin(mpmath.mpf(1) / 3)), ("log3", mpmath.log(3)),
                ("atan_half", mpmath.atan(mpmath.mpf(1) / 2))]:
    print(f'inline constexpr const char* reference_{name} =\n    "{text(v)}";')
print("\n#endif")

#!/usr/bin/env python3
"""Writes references.h: reference values of the elementary functions of flash
numbers at exact rational arguments, computed by mpmath at 160 digits and kept
to 130 significant digits (enough for results of 384 bits).

Each row holds the function, the argument as an exact fraction, a second
argument (the exponent of pow, the degree of root), the reference value as an
integer mantissa and a decimal exponent, and the condition of the function at
that point: max(|f(x)|, |x f'(x)|) (for pow the larger of the sensitivities to
x and to y), the size of the error that a relative change of the argument by one
unit of the working precision causes. The test scales its error bound by it.

A second table, edge_references, holds arguments at the ends of four sizes
(10 and 100 words of 16 bits, 8 and 100 words of 32 bits): the largest and
smallest numbers of the size, fractions of all its words, values next to the
ends of each domain, exponentials next to the largest and smallest flash
numbers, and values just outside a domain with the error they report. Each of
those rows names its size, and its reference value carries the digits that size
needs.

Run: python3 tests/flashfn/make_references.py > tests/flashfn/references.h
"""
from fractions import Fraction as F

import mpmath as mp

mp.mp.dps = 160
DIGITS = 130


def q(x):
    return mp.mpf(x.numerator) / x.denominator


def long_fraction(v, bits=60):
    """A fraction of about `bits` bits a part near v: a long result of an
    earlier calculation."""
    return F(mp.nstr(v, 60, strip_zeros=False)).limit_denominator(2 ** bits)


def mantissa(v, digits=DIGITS):
    if v == 0:
        return "0", 0
    e = int(mp.floor(mp.log10(abs(v)))) - (digits - 1)
    m = int(mp.nint(v / mp.mpf(10) ** e))
    return str(m), e


def derivative_condition(f, x):
    xv = q(x)
    return max(abs(f(xv)), abs(xv * mp.diff(f, xv)))


deg = lambda f: (lambda x: f(x * mp.pi / 180))
FUNCTIONS = {
    "exp": mp.exp, "log": mp.log, "sin": mp.sin, "cos": mp.cos, "tan": mp.tan,
    "atan": mp.atan, "asin": mp.asin, "acos": mp.acos, "tanh": mp.tanh,
    "sinh": mp.sinh, "cosh": mp.cosh, "atanh": mp.atanh, "asinh": mp.asinh,
    "acosh": mp.acosh, "sin_deg": deg(mp.sin), "cos_deg": deg(mp.cos),
    "tan_deg": deg(mp.tan), "atan_deg": lambda x: mp.atan(x) * 180 / mp.pi,
}

L = long_fraction
pi, e, s2 = mp.pi, mp.e, mp.sqrt(2)
T = F(1, 10 ** 20)

ARGS = {
    "exp": [F(1), F(-1), F(1, 2), F(-1, 3), F(2), F(7, 3), F(10), F(-10), F(100), F(-100),
            F(1, 1000), F(-1, 10 ** 6), T, F(355, 113), F(101, 2), F(-77, 4), F(1, 2 ** 40 + 1),
            L(s2), L(-pi / 3), L(mp.mpf(20) / 7), F(99, 100), F(16383, 1000)],
    "log": [F(2), F(1, 2), F(3), F(10), F(1, 10), F(2 ** 20 + 1, 2 ** 20), F(65535, 65534),
            F(10 ** 30), F(1, 10 ** 30), F(355, 113), L(s2), F(7), F(2 ** 100), F(3, 2 ** 100),
            F(100001, 100000), L(e), L(mp.mpf(1) / 3), F(123456789, 1000), F(999, 1000)],
    "sin": [F(1, 10 ** 6), F(1, 1000), F(1, 2), F(1), F(3, 2), F(355, 226), F(2), F(3),
            F(355, 113), F(22, 7), F(5), F(10), F(100), F(1000), F(10 ** 6), F(-7, 3),
            L(s2), F(15707963, 10 ** 7), F(31415926, 10 ** 7), F(10 ** 10), T, L(2 * pi / 3), F(-100)],
    "atan": [F(1, 2), F(1, 3), F(2), F(3), F(10), F(1000), F(10 ** 10), F(1, 1000), F(1, 10 ** 10),
             F(7, 5), F(355, 113), L(s2), F(1, 2 ** 32 - 1), F(-3, 4), F(-1000), L(mp.mpf(1) / 7), T],
    "asin": [F(1, 2), F(1, 3), F(3, 4), F(9, 10), F(99, 100), F(999999, 1000000), F(1, 1000),
             F(1, 10 ** 10), F(-2, 3), L(mp.sqrt(3) / 3), L(mp.mpf(1) / 7), F(1, 20000), F(-1, 2), T],
    "tanh": [F(1, 2), F(1), F(2), F(5), F(20), F(1, 1000), F(1, 10 ** 10), F(-3), F(50), L(s2), F(-1, 7)],
    "sinh": [F(1, 1000), F(1, 2), F(1), F(3), F(10), F(50), F(-7, 2), F(1, 10 ** 10), L(pi), F(-20)],
    "atanh": [F(1, 2), F(1, 3), F(9, 10), F(999, 1000), F(-1, 2), F(1, 1000), F(1, 10 ** 10),
              L(s2 / 2), F(-99, 100), T],
    "asinh": [F(1, 2), F(1), F(2), F(10), F(1000), F(10 ** 10), F(-3), F(-1000), F(-10 ** 10),
              F(1, 1000), F(1, 10 ** 10), F(2 ** 60), F(20000), L(pi), F(-1, 3)],
    "acosh": [F(1001, 1000), F(3, 2), F(2), F(10), F(1000), F(10 ** 10), F(10 ** 10 + 1, 10 ** 10),
              L(s2), F(20000), L(pi), F(5, 4)],
    "sin_deg": [F(30), F(45), F(60), F(1), F(89), F(91), F(179), F(390), F(-30), F(1, 3600), F(3600)],
    "atan_deg": [F(1, 2), F(1), F(3), F(-1, 3), F(1000)],
}
ARGS["cos"] = ARGS["sin"] + [F(157, 100)]
ARGS["tan"] = [a for a in ARGS["sin"]] + [F(157, 100), F(-355, 226)]
ARGS["acos"] = ARGS["asin"] + [F(-999, 1000), F(-1, 3)]
ARGS["cosh"] = ARGS["sinh"]
ARGS["cos_deg"] = ARGS["sin_deg"]
ARGS["tan_deg"] = [a for a in ARGS["sin_deg"] if a not in (F(91), F(89))] + [F(89, 1), F(44)]

POW = [(F(2), F(3, 2)), (F(3, 2), F(7, 3)), (F(7), F(-5, 2)), (F(1, 3), F(22, 7)),
       (F(2), F(100, 3)), (F(10), F(-1, 3)), (F(1001, 1000), F(1000)), (L(e), L(pi)),
       (F(123456789, 1000), F(1, 7)), (F(2), F(1, 2)), (F(9, 10), F(-301, 7)), (F(-8), F(1, 3)),
       (F(17), F(2, 5))]
ROOT = [(F(2), 2), (F(3), 2), (F(10), 3), (F(2), 5), (F(1, 3), 2), (F(355, 113), 2),
        (F(10 ** 20 + 1), 2), (F(7), -2), (F(123456789, 1000), 3), (F(2 ** 64 + 13), 7),
        (F(1, 2 ** 31 - 1), 2), (F(3, 2 ** 40), 2), (F(-10), 3), (L(pi), 2), (L(e), 11),
        (F(2 ** 40 + 1, 3), 2), (F(5), 100), (F(1, 1000), -3), (F(20000 ** 2 + 1), 2),
        (F(2), 3000), (F(3, 2), -2500), (F(7), 16383)]


def row(name, x, y, v, cond):
    m, ex = mantissa(v)
    c = mp.nstr(cond, 6)
    return f'    {{"{name}", "{x.numerator}/{x.denominator}", "{y}", "{m}", {ex}, "{c}"}},'


lines = []
for name, args in ARGS.items():
    f = FUNCTIONS[name]
    for x in args:
        lines.append(row(name, x, "", f(q(x)), derivative_condition(f, x)))
lines.append(row("pi", F(0), "", mp.pi, mp.pi))
for x, y in POW:
    xv, yv = q(x), q(y)
    v = -mp.root(-xv, 3) if (x, y) == (F(-8), F(1, 3)) else xv ** yv
    cond = abs(v) * max(1, abs(yv), abs(yv * mp.log(abs(xv))))
    lines.append(row("pow", x, f"{y.numerator}/{y.denominator}", v, cond))
for x, n in ROOT:
    xv = q(x)
    v = -mp.root(-xv, n) if xv < 0 else mp.root(xv, n)
    lines.append(row("root", x, str(n), v, abs(v)))


# Errors of the library for arguments just outside a domain.
EVEN_ROOT, FLASH_OVERFLOW, LOG_NONPOSITIVE = 9, 13, 15


def edge_condition(name, x):
    """max(|f(x)|, |x f'(x)|) from the derivative in closed form: numerical
    differentiation is neither fast nor reliable at the ends of a size."""
    f = {"exp": mp.exp, "log": mp.log, "sin": mp.sin, "cos": mp.cos, "tan": mp.tan,
         "atan": mp.atan, "asin": mp.asin, "acos": mp.acos, "tanh": mp.tanh, "sinh": mp.sinh,
         "cosh": mp.cosh, "atanh": mp.atanh, "asinh": mp.asinh, "acosh": mp.acosh}[name]
    d = {"exp": mp.exp, "log": lambda v: 1 / v, "sin": mp.cos, "cos": lambda v: -mp.sin(v),
         "tan": lambda v: 1 + mp.tan(v) ** 2, "atan": lambda v: 1 / (1 + v * v),
         "asin": lambda v: 1 / mp.sqrt(1 - v * v), "acos": lambda v: 1 / mp.sqrt(1 - v * v),
         "tanh": lambda v: 1 - mp.tanh(v) ** 2, "sinh": mp.cosh, "cosh": mp.sinh,
         "atanh": lambda v: 1 / (1 - v * v), "asinh": lambda v: 1 / mp.sqrt(v * v + 1),
         "acosh": lambda v: 1 / mp.sqrt(v * v - 1)}[name]
    return f(x), max(abs(f(x)), abs(x * d(x)))


def edge_rows(word_bits, words):
    bits = word_bits * words
    digits = int(bits * 0.30103) + 15
    B = 2 ** word_bits
    huge = F(B ** words - 1)
    tiny = 1 / huge
    low = max(1, words // 4)
    wide = F(B ** (words - low) - 1, 3 * B ** (low - 1) + 1)
    k = (words - 1) // 2
    near_one = F(B ** k - 1, B ** k)
    ln_top = int(bits * mp.log(2))  # e^x leaves the size just above this
    big_power = F(10 ** 160) if bits >= 600 else F(10 ** 40)
    args = {
        "exp": [tiny, -tiny, -F(ln_top - 2), -F(ln_top + 2), F(ln_top - 3), F(1, 2) - F(ln_top)],
        "log": [huge, tiny, wide, 1 / wide, near_one, 1 / near_one, big_power, F(2 ** 600 + 1) if bits > 600 else huge - 2],
        "sin": [tiny, wide],
        "cos": [tiny, wide],
        "tan": [tiny, -tiny],
        "atan": [huge, -tiny, wide, 1 / wide],
        "asin": [tiny, near_one, -near_one, F(1, 2), F(-1, 2)],
        "acos": [tiny, near_one, -near_one, F(1, 2), F(-1, 2)],
        "tanh": [huge, -wide, tiny, F(ln_top // 4), -F(ln_top // 2)],
        "sinh": [tiny, F(ln_top - 3), -F(ln_top - 3)],
        "cosh": [tiny, F(ln_top - 3), -F(ln_top - 3)],
        "atanh": [tiny, near_one, -near_one],
        "asinh": [huge, -huge, wide, tiny, big_power],
        "acosh": [huge, wide, 1 / near_one, big_power],
    }
    outside = [("asin", 1 / near_one, EVEN_ROOT), ("acos", -1 / near_one, EVEN_ROOT),
               ("acosh", near_one, EVEN_ROOT), ("atanh", 1 / near_one, LOG_NONPOSITIVE),
               ("log", -tiny, LOG_NONPOSITIVE), ("acosh", -huge, LOG_NONPOSITIVE),
               ("sinh", F(ln_top + 3), FLASH_OVERFLOW), ("cosh", -F(ln_top + 3), FLASH_OVERFLOW),
               ("exp", F(ln_top + 3), FLASH_OVERFLOW)]
    rows = []
    size = f"{word_bits}, {words}"
    with mp.workdps(digits + 40):
        for name, xs in args.items():
            for x in xs:
                # The trigonometric functions of a wide argument need its
                # integer digits on top to reduce it.
                extra = len(str(abs(x.numerator) // x.denominator)) if name in ("sin", "cos", "tan") else 0
                with mp.workdps(digits + 40 + extra):
                    v, cond = edge_condition(name, q(x))
                m, ex = mantissa(v, digits)
                rows.append(f'    {{{size}, "{name}", "{x.numerator}/{x.denominator}", "{m}", {ex}, '
                            f'"{mp.nstr(cond, 6)}", 0}},')
        for x, n in [(huge, 2), (tiny, 3), (wide, 2), (F(3 * 2 ** 600 + 1) if bits > 600 else F(3 * 2 ** 100 + 1), 3)]:
            v = mp.root(q(x), n)
            m, ex = mantissa(v, digits)
            rows.append(f'    {{{size}, "root", "{x.numerator}/{x.denominator}", "{m}", {ex}, '
                        f'"{mp.nstr(abs(v), 6)}", {n}}},')
        for name, x, error in outside:
            rows.append(f'    {{{size}, "{name}", "{x.numerator}/{x.denominator}", "", 0, "0", -{error}}},')
    return rows


edge = []
for word_bits, words in [(16, 10), (16, 100), (32, 8), (32, 100)]:
    edge += edge_rows(word_bits, words)

print("// Written by make_references.py: mpmath reference values of the elementary")
print("// functions at exact rational arguments. Do not edit by hand.")
print("// {function, x, second argument, mantissa, decimal exponent, condition}")
print("const reference references[] = {")
print("\n".join(lines))
print("};")
print()
print("// {word bits, words, function, x, mantissa, decimal exponent, condition,")
print("//  the degree of root, or minus the error number for an argument outside")
print("//  the domain}")
print("const edge_reference edge_references[] = {")
print("\n".join(edge))
print("};")

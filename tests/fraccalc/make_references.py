#!/usr/bin/env python3
"""Writes references.txt: key sequences for the calculator's function keys and
the value each should show, computed with mpmath at 60 digits.

Each line is: keys, a tab, the reference value. The keys start from a fresh
calculator (radians, base e, decimal, point form)."""
import os

from mpmath import mp, mpf

mp.dps = 60

# Settings keys: SET, cursor moves, "u" steps a setting, "o" leaves.
DEG = "ghuo"
HYP = "ghhhuo"
B2 = "ghhuo"
B10 = "ghhuuo"

deg = mp.pi / 180

# Typed operands: the keys and their value.
fractions = [("3/7", mpf(3) / 7), (".5", mpf(1) / 2), ("2/3;", -mpf(2) / 3), ("22/7", mpf(22) / 7)]
unit = [f for f in fractions if abs(f[1]) < 1]

cases = []


def add(keys, value):
    cases.append((keys, value))


for keys, x in fractions:
    add(keys + "s", mp.sin(x))
    add(keys + "k", mp.cos(x))
    add(keys + "t", mp.tan(x))
    add(DEG + keys + "s", mp.sin(x * deg))
    add(DEG + keys + "k", mp.cos(x * deg))
    add(DEG + keys + "t", mp.tan(x * deg))
    add(HYP + keys + "s", mp.sinh(x))
    add(HYP + keys + "k", mp.cosh(x))
    add(HYP + keys + "t", mp.tanh(x))
    add(keys + "T", mp.atan(x))
    add(DEG + keys + "T", mp.atan(x) / deg)
    add(HYP + keys + "S", mp.asinh(x))
    add(keys + "e", mp.exp(x))
    add(B2 + keys + "e", mp.power(2, x))
    add(B10 + keys + "e", mp.power(10, x))
    if x > 0:
        add(keys + "l", mp.log(x))
        add(B2 + keys + "l", mp.log(x, 2))
        add(B10 + keys + "l", mp.log(x, 10))
        add(keys + "v", mp.sqrt(x))
        add(keys + "x3=", mp.cbrt(x))
        add(keys + "y" + "2/3=", mp.power(x, mpf(2) / 3))
    if x > 1:
        add(HYP + keys + "K", mp.acosh(x))
for keys, x in unit:
    add(keys + "S", mp.asin(x))
    add(keys + "K", mp.acos(x))
    add(DEG + keys + "S", mp.asin(x) / deg)
    add(DEG + keys + "K", mp.acos(x) / deg)
    add(HYP + keys + "T", mp.atanh(x))

# Long results as operands: the square root of 2, and pi.
add("2vs", mp.sin(mp.sqrt(2)))
add("2ve", mp.exp(mp.sqrt(2)))
add("2vl", mp.log(mp.sqrt(2)))
add("2viS", mp.asin(1 / mp.sqrt(2)))
add("2y2v=", mp.power(2, mp.sqrt(2)))
add("pk", mp.cos(mp.pi))
add("p", mp.pi)
add(DEG + "30s", mp.sin(30 * deg))
add("50e", mp.exp(50))

# Large angles: every place of the result stays right up to the largest value
# the display holds (the keys build 10^k with Y^X). The angles need more places
# than the other references to be held exactly.
with mp.workdps(120):
    ten = mpf(10)
    for keys, x in [("10y15=", ten**15), ("10y30=", ten**30), ("10y35=", ten**35), ("3*10y36=", 3 * ten**36),
                    ("10y20=;", -ten**20), ("10y30=+1/3=", ten**30 + mpf(1) / 3), ("2y120=", mpf(2)**120),
                    ("1234567890123456789012345678901234567", mpf(1234567890123456789012345678901234567))]:
        add(keys + "s", mp.sin(x))
        add(keys + "k", mp.cos(x))
        add(keys + "t", mp.tan(x))
    for keys, x in [("10y30=", ten**30), ("10y36=+1/7=", ten**36 + mpf(1) / 7), ("10y20=;", -ten**20)]:
        turned = mp.fmod(x, 360) * deg
        add(DEG + keys + "s", mp.sin(turned))
        add(DEG + keys + "k", mp.cos(turned))
        add(DEG + keys + "t", mp.tan(turned))

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "references.txt"), "w") as out:
    out.write("# keys\treference value (mpmath, 60 digits); written by make_references.py\n")
    for keys, value in cases:
        out.write("%s\t%s\n" % (keys, mp.nstr(value, 50)))
print(len(cases), "references")

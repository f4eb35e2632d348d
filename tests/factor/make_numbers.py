#!/usr/bin/env python3
"""Makes the test numbers of the factor program with known factorisations
(needs sympy). Each number is built so that exactly one method can split it;
the end-to-end tests check that the program finds the expected factors."""
import random

from sympy import factorint, isprime, nextprime


def smooth_part(rng, bound, size):
    """A product of random primes below bound, of about `size` decimal digits."""
    n = 1
    while n < 10 ** (size - 1):
        n *= nextprime(rng.randrange(11, bound))
    return n


def largest_prime_factors(n):
    """The largest prime power and the largest prime dividing n."""
    f = factorint(n)
    return max(p ** e for p, e in f.items() if p != max(f)) if len(f) > 1 else 1, max(f)


def smooth(n, b1, b2):
    """n is a product of prime powers below b1 and at most one prime up to b2."""
    power, top = largest_prime_factors(n)
    return power < b1 and top <= b2


def rough_prime(rng, digits):
    """A prime whose neighbours p-1 and p+1 are far from smooth."""
    while True:
        p = nextprime(rng.randrange(10 ** (digits - 1), 10 ** digits))
        if not smooth(p - 1, 10000, 300000) and not smooth(p + 1, 10000, 300000):
            return p


def split_by(rng, digits, sign, good, bad):
    """A prime q of about `digits` digits with q + sign smooth to the bounds
    `good` but not to the bounds `bad`, nor q - sign to either."""
    while True:
        second = nextprime(rng.randrange(good[0] // 2, good[1]))
        q = 2 * smooth_part(rng, good[0] // 2, digits - 6) * second - sign
        if not isprime(q) or not smooth(q + sign, *good) or smooth(q + sign, *bad):
            continue
        if not smooth(q - sign, *good):
            return q


def twin_smooth_pair(rng, digits):
    """Two primes q whose q - 1 both need the same two primes between 4000 and
    10000: p-1 finds both at the same gcd, p+1 (one prime above 4000) neither."""
    a, b = nextprime(rng.randrange(4000, 7000)), nextprime(rng.randrange(7000, 9973))
    found = []
    while len(found) < 2:
        q = 2 * a * b * smooth_part(rng, 2000, digits - 8) + 1
        if isprime(q) and not smooth(q + 1, 4000, 160000) and q not in found:
            found.append(q)
    return found


def main():
    rng = random.Random(20261212)
    # p-1 with bounds 10000/300000 splits it, p+1 with 4000/160000 does not.
    q = split_by(rng, 14, -1, (10000, 300000), (4000, 160000))
    r = rough_prime(rng, 15)
    print("pminus1", q * r, q, r)
    # p+1 with bounds 4000/160000 splits it.
    q = split_by(rng, 14, +1, (4000, 160000), (0, 0))
    r = rough_prime(rng, 15)
    print("pplus1", q * r, q, r)
    # p-1 finds both factors at the same check: "degenerate case".
    q, r = twin_smooth_pair(rng, 14)
    print("degenerate", q * r, q, r)
    # Balanced semiprimes for the benchmark, 12 to 24 digits.
    for digits in range(12, 25, 2):
        half = digits // 2
        p = nextprime(rng.randrange(10 ** (half - 1), 10 ** half))
        q = nextprime(rng.randrange(p + 1, 10 ** half))
        print("semiprime", p * q, p, q)

if __name__ == "__main__":
    main()

// Modular arithmetic on single words (signed operands, a positive modulus
// below 2^31), and the gcd of two 16-bit integers.
#include "numtheory.h"

#include <type_traits>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

using signed_word = std::make_signed_t<mpword>;

// a mod m in 0 .. m-1, reading a as a signed word.
mpword residue(mpword a, mpword m) {
    const std::int64_t r = static_cast<signed_word>(a) % static_cast<std::int64_t>(m);
    return static_cast<mpword>(r < 0 ? r + m : r);
}

// Squares z up to `times` times modulo p: the value after the last squaring,
// or 1 if a squaring gives 1 before p - 1 was seen (p is then not prime).
// `saw_minus_one` tells whether p - 1 came up before the last squaring.
mpword square_repeatedly(mpword z, int times, mpword p, bool& saw_minus_one) {
    saw_minus_one = false;
    for (int i = 0; i < times; ++i) {
        if (z == p - 1) saw_minus_one = true;
        z = wordmulmod(z, z, p);
        if (z == 1 && !saw_minus_one) return 1;
    }
    return z;
}

// A generator of the 2-Sylow subgroup modulo p = q*2^s + 1: a power z = g^q
// of order exactly 2^s; 0 when the search shows that p is not prime.
mpword sylow_generator(mpword q, int s, mpword p) {
    for (mpword g = 2; g < p; ++g) {
        const mpword z = wordpowmod(g, q, p);
        if (z == 1) continue;
        bool saw_minus_one;
        const mpword last = square_repeatedly(z, s - 1, p, saw_minus_one);
        if (last == p - 1) return z;
        // Without p - 1 along the way, the squares of z broke the rules of a prime.
        if (!saw_minus_one) return 0;
    }
    return 0;
}

// Tonelli-Shanks for p = 1 mod 8 and a square a.
mpword tonelli_shanks(mpword a, mpword p) {
    mpword q = p - 1;
    int s = 0;
    while ((q & 1) == 0) {
        q >>= 1;
        ++s;
    }
    if (s == 0) return 0;
    mpword c = sylow_generator(q, s, p);
    if (c == 0) return 0;
    int r = s;
    mpword x = wordpowmod(a, (q + 1) / 2, p), t = wordpowmod(a, q, p);
    while (t != 1) {
        int m = 0;
        for (mpword u = t; u != 1 && m < r; ++m) u = wordmulmod(u, u, p);
        if (m >= r) return 0;
        for (int i = 0; i < r - m - 1; ++i) c = wordmulmod(c, c, p);
        x = wordmulmod(x, c, p);
        c = wordmulmod(c, c, p);
        t = wordmulmod(t, c, p);
        r = m;
    }
    return x;
}

}  // namespace

mpword wordmulmod(mpword a, mpword b, mpword m) {
    mpword r;
    wordmuladddiv(residue(a, m), residue(b, m), 0, m, r);
    return r;
}

mpword wordpowmod(mpword a, mpword n, mpword m) {
    a = residue(a, m);
    if (a == 0) return 0;
    mpword r = 1;
    // The exponent is a signed word; halving toward zero, a negative one gives a^|n|.
    for (auto e = static_cast<signed_word>(n); e != 0;) {
        if (e % 2 != 0) r = wordmulmod(r, a, m);
        e = static_cast<signed_word>(e / 2);
        if (e == 0) break;
        a = wordmulmod(a, a, m);
    }
    return r;
}

mpword wordinvmod(mpword a, mpword m) {
    std::int64_t u = residue(a, m), v = m, x1 = 1, x2 = 0;
    while (v != 0) {
        const std::int64_t q = u / v;
        const std::int64_t x = x1 - q * x2, w = u - q * v;
        x1 = x2;
        x2 = x;
        u = v;
        v = w;
    }
    return static_cast<mpword>(x1 < 0 ? x1 + m : x1);
}

mpword wordsqrtmod(mpword a, mpword p) {
    a = residue(a, p);
    if (a == 0 || a == 1) return a;
    if (wordpowmod(a, (p - 1) / 2, p) != 1) return 0;
    if (p % 4 == 3) return wordpowmod(a, (p + 1) / 4, p);
    if (p % 8 == 5) {
        const mpword t = wordpowmod(a, (p - 1) / 4, p);
        if (t == 1) return wordpowmod(a, (p + 3) / 8, p);
        if (t != p - 1) return 0;
        // a^((p-1)/4) = -1: then (4a)^((p+3)/8) / 2 is a root.
        const mpword w = wordpowmod(wordmulmod(4, a, p), (p + 3) / 8, p);
        return wordmulmod(w, (p + 1) / 2, p);
    }
    return tonelli_shanks(a, p);
}

std::int16_t smallgcd(std::int16_t a, std::int16_t b) {
    while (b != 0) {
        const auto r = static_cast<std::int16_t>(a % b);
        a = b;
        b = r;
    }
    return a;
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

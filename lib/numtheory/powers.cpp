// Integer powers: plain, modular with a small exponent, with a small base and
// with a big exponent.
//
// The modular powers of an odd modulus in the full base (every modulus the
// programs use) run in Montgomery form on 64-bit limbs; any other modulus or base
// takes the general path over `mad` with the modulus normalised. Both paths give
// the same result: |x|^y mod |m| with the sign of x^y (the remainder of the
// power, as `divide` gives remainders).
#include "numtheory.h"

namespace korvex {

namespace {

// w = B^n mod m for the n-word m: B^n - m reduced by m.
void radix_power_mod(bignum m, bignum w) {
    const int n = intlen(m);
    numzero(w);
    mpword borrow = 0;
    for (int i = 1; i <= n; ++i) w[i] = full_arith::subb(0, m[i], borrow);
    set_length(w, n, false);
    trimlen(w);
    divide(w, m, m);
}

// Undoes the normalisation of m and reduces w by the original modulus.
void denormalise(bignum m, mpword factor, bignum w) {
    if (factor == 1) return;
    worddiv(m, factor, m);
    divide(w, m, m);
}

// w = b^e mod m from the lowest bit up, for 0 <= b < m odd in the full base
// and e > 0; b is used up.
void montgomery_power(bignum b, bignum e, bignum m, bignum w) {
    radix_power_mod(m, w);
    mad(b, w, b, m, m, b);
    if (lib.err_code != 0) return;
    const montgomery mont(m);
    limb* result = mont.value(0);
    limb* square = mont.value(1);
    mont.load(result, w);
    mont.load(square, b);
    mont.lift(result);
    mont.lift(square);
    const int bits = log2(e);
    for (int j = 0; j < bits; ++j) {
        if (bittest(e, static_cast<std::int16_t>(j))) mont.mul(result, result, square);
        if (j + 1 < bits) mont.mul(square, square, square);
    }
    mont.reduce(result);
    mont.store(w, result);
}

// The same by halving e (any base), with `mad` by the normalised modulus; e
// is used up.
void general_power(bignum b, bignum e, bignum m, bignum w) {
    const mpword factor = normalise(m, m);
    while (lib.err_code == 0) {
        if (worddiv(e, 2, e) != 0) mad(w, b, w, m, m, w);
        if (e[0] == 0) break;
        mad(b, b, b, m, m, b);
    }
    denormalise(m, factor, w);
}

// w = |a|^e mod m from the top bit down for an odd m in the full base: each
// step squares and at most multiplies by the small base.
void montgomery_small_base_power(mpword a, bignum e, bignum m, bignum w) {
    radix_power_mod(m, w);
    if (lib.err_code != 0) return;
    const montgomery mont(m);
    limb* result = mont.value(0);
    mont.load(result, w);
    mont.lift(result);
    mont.mul_word(result, a);
    for (int j = log2(e) - 2; j >= 0; --j) {
        mont.mul(result, result, result);
        if (bittest(e, static_cast<std::int16_t>(j))) mont.mul_word(result, a);
    }
    mont.reduce(result);
    mont.store(w, result);
}

// The same in any base or for any modulus. The bits are wanted from the top
// down, which halving cannot give, so e is first rebuilt in w with its bits
// reversed under a leading 1 that marks where they end; halving that copy then
// yields the bits of e from the top. e is used up.
void general_small_base_power(mpword a, bignum e, bignum m, bignum w) {
    intset(1, w);
    while (e[0] != 0 && lib.err_code == 0) {
        const mpword bit = worddiv(e, 2, e);
        wordmul(w, 2, w);
        if (bit != 0) incr(w, 1, w);
    }
    numcopy(w, e);
    // The small base as a number of its own, for `mad`: at most two digits.
    mpword small[4] = {};
    longset(a, small);
    const mpword factor = normalise(m, m);
    intset(1, w);
    while (lib.err_code == 0 && (intlen(e) > 1 || e[1] > 1)) {
        const mpword bit = worddiv(e, 2, e);
        mad(w, w, w, m, m, w);
        if (bit != 0) mad(w, small, w, m, m, w);
    }
    denormalise(m, factor, w);
}

}  // namespace

void power(bignum x, std::int16_t n, bignum m, bignum w) {
    if (lib.err_code != 0) return;
    bignum b = lib.scratch5;
    numcopy(x, b);
    if (b[0] == 0) {
        numzero(w);
        return;
    }
    intset(1, w);
    if (n == 0) return;
    traced routine(TRACE_POWER);
    if (n < 0) {
        liberror(ERR_NEGATIVE_POWER);
        return;
    }
    if (m == w) {
        for (int e = n; lib.err_code == 0;) {
            if (e & 1) multiply(w, b, w);
            e >>= 1;
            if (e == 0) break;
            multiply(b, b, b);
        }
        return;
    }
    divide(b, m, m);
    if (lib.err_code != 0) return;
    const mpword factor = normalise(m, m);
    for (int e = n; lib.err_code == 0;) {
        if (e & 1) mad(w, b, w, m, m, w);
        e >>= 1;
        if (e == 0) break;
        mad(b, b, b, m, m, b);
    }
    denormalise(m, factor, w);
}

void powltr(std::int16_t a, bignum x, bignum m, bignum w) {
    if (lib.err_code != 0) return;
    bignum e = lib.scratch1;
    numcopy(x, e);
    if (a == 0) {
        numzero(w);
        return;
    }
    intset(1, w);
    if (e[0] == 0) return;
    traced routine(TRACE_POWLTR);
    if (is_negative(e)) liberror(ERR_NEGATIVE_POWER);
    if (w == m) liberror(ERR_SAME_NUMBER);
    if (m[0] == 0) liberror(ERR_DIVIDE_BY_ZERO);
    if (lib.err_code != 0) return;
    const bool negative = a < 0 && is_odd(e);
    const auto magnitude = static_cast<mpword>(a < 0 ? -a : a);
    if (montgomery::applies(m))
        montgomery_small_base_power(magnitude, e, m, w);
    else
        general_small_base_power(magnitude, e, m, w);
    if (negative && w[0] != 0) w[0] |= lib.sign_bit;
}

void powmod(bignum x, bignum y, bignum m, bignum w) {
    if (lib.err_code != 0) return;
    bignum e = lib.scratch1, b = lib.scratch2;
    numcopy(y, e);
    numcopy(x, b);
    if (b[0] == 0) {
        numzero(w);
        return;
    }
    intset(1, w);
    if (e[0] == 0) return;
    traced routine(TRACE_POWMOD);
    if (is_negative(e)) liberror(ERR_NEGATIVE_POWER);
    if (w == m) liberror(ERR_SAME_NUMBER);
    if (lib.err_code != 0) return;
    const bool negative = is_negative(b) && is_odd(e);
    b[0] &= lib.length_mask;
    divide(b, m, m);
    if (lib.err_code != 0) return;
    if (montgomery::applies(m))
        montgomery_power(b, e, m, w);
    else
        general_power(b, e, m, w);
    if (negative && w[0] != 0) w[0] |= lib.sign_bit;
}

}  // namespace korvex

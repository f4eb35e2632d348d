// Integer powers: plain, modular with a small exponent, with a small base and
// with a big exponent.
//
// The modular powers of an odd modulus in the full base (every modulus the
// programs use) run in Montgomery form on 64-bit limbs; any other modulus or base
// takes the general path over `mad` with the modulus normalised. Both paths give
// the same result: |x|^y mod |m| with the sign of x^y (the remainder of the
// power, as `divide` gives remainders).
#include "numtheory.h"

#include <algorithm>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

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

// Rewrites the positive integer e in place as digits of 2^k, least significant
// first, and returns k, so that its bits can be read straight from the words.
// In a power-of-two base the words already are such digits. In another base
// 2^k is the power of two just above the base: each division by it leaves a
// quotient at least a word shorter, so the remainders fit in the words freed
// at the top and the digits take no more words than e had.
int as_binary_digits(bignum e) {
    if (pow2_base()) return lib.word_bits;
    const int k = lib.word_bits + 1;
    const auto divisor = static_cast<mpword>(mpword{1} << k);
    const int length = intlen(e);
    int rest = length, count = 0;
    in_base([&](auto arith) {
        while (rest > 0) {
            const mpword r = divrem_1(arith, e + 1, e + 1, rest, divisor);
            while (rest > 0 && e[rest] == 0) --rest;
            e[length - count++] = r;
        }
    });
    // The digits stand from the top down in words length-count+1 .. length;
    // below them the quotients have left zeros.
    std::reverse(e + length - count + 1, e + length + 1);
    std::copy(e + length - count + 1, e + length + 1, e + 1);
    std::fill(e + count + 1, e + length + 1, mpword{0});
    set_length(e, count, false);
    return k;
}

int binary_digit_bit(const mpword* e, int k, int j) { return (e[j / k + 1] >> (j % k)) & 1; }

// The same in any base or for any modulus: the bits of e are read from the
// top down once e is in binary digits. e is used up.
void general_small_base_power(mpword a, bignum e, bignum m, bignum w) {
    const int k = as_binary_digits(e);
    int bits = (intlen(e) - 1) * k;
    for (mpword top = e[intlen(e)]; top != 0; top >>= 1) ++bits;
    // The small base as a number of its own, for `mad`: at most two digits.
    mpword small[4] = {};
    longset(a, small);
    const mpword factor = normalise(m, m);
    intset(1, w);
    for (int j = bits - 1; j >= 0 && lib.err_code == 0; --j) {
        mad(w, w, w, m, m, w);
        if (binary_digit_bit(e, k, j)) mad(w, small, w, m, m, w);
    }
    // The binary digits need not be digits of the base: leave e a valid number.
    numzero(e);
    denormalise(m, factor, w);
}

}  // namespace

void power(bignum x, std::int16_t n, bignum m, bignum w) {
    if (lib.err_code != 0) return;
    bignum b = internals.scratch5;
    numcopy(x, b);
    if (b[0] == 0) {
        numzero(w);
        return;
    }
    intset(1, w);
    if (n == 0) return;
    traced routine(TRACE_POWER);
    if (n < 0) {
        liberror(error_negative_power);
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
    bignum e = internals.scratch1;
    numcopy(x, e);
    if (a == 0) {
        numzero(w);
        return;
    }
    intset(1, w);
    if (e[0] == 0) return;
    traced routine(TRACE_POWLTR);
    if (is_negative(e)) liberror(error_negative_power);
    if (w == m) liberror(error_illegal_parameter);
    if (m[0] == 0) liberror(error_divide_by_zero);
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
    bignum e = internals.scratch1, b = internals.scratch2;
    numcopy(y, e);
    numcopy(x, b);
    if (b[0] == 0) {
        numzero(w);
        return;
    }
    intset(1, w);
    if (e[0] == 0) return;
    traced routine(TRACE_POWMOD);
    if (is_negative(e)) liberror(error_negative_power);
    if (w == m) liberror(error_illegal_parameter);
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

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

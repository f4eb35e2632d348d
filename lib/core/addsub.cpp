// Signed addition and subtraction, built on magnitude addition and subtraction.
#include "internal.h"

namespace korvex::inline KORVEX_WORD_NAMESPACE {

// Adds magnitudes into z and needs len x >= len y. Worked example: when the last word overflows
// with a carry, the length becomes a + 1.
void magadd(bignum x, bignum y, bignum z) {
    const int a = intlen(x);
    assert(a >= intlen(y));
    int k;
    // When z is y, z does not start out holding x, so every word of x must pass through the loop.
    // Otherwise z begins as a copy of x, and only y's words and the carry change it.
    if (y == z) {
        k = a;
    } else {
        numcopy(x, z);
        k = intlen(y);
    }
    const int limit = word_limit();
    const int b = intlen(y);
    // The sum has a words, or a + 1 when a carry leaves the top word.
    const int length = in_base([&](auto arith) {
        mpword carry = 0;
        int j = 1;
        for (; j <= k || carry != 0; ++j) {
            // Past word_limit the sum stops, keeping the words written so far as its length.
            if (j > limit) {
                liberror(error_overflow);
                return j - 1;
            }
            // Words past an operand's length count as zero; they may lie past its array.
            z[j] = arith.addc(j <= a ? x[j] : 0, j <= b ? y[j] : 0, carry);
        }
        return j - 1 > a ? j - 1 : a;
    });
    set_length(z, length, false);
}

// Subtracts magnitudes and needs |x| >= |y|.
void magsub(bignum x, bignum y, bignum z) {
    const int a = intlen(x);
    if (a < intlen(y)) {
        liberror(error_negative);
        return;
    }
    int k;
    if (y == z) {
        k = a;
    } else {
        numcopy(x, z);
        k = intlen(y);
    }
    const int b = intlen(y);
    // The length is set to a before subtracting, and trimlen drops the zero words left at the top.
    set_length(z, a, false);
    const bool complete = in_base([&](auto arith) {
        mpword borrow = 0;
        for (int j = 1; j <= k || borrow != 0; ++j) {
            // A borrow still pending past x's top word means y was larger than x.
            if (j > a) {
                liberror(error_negative);
                return false;
            }
            z[j] = arith.subb(x[j], j <= b ? y[j] : 0, borrow);
        }
        return true;
    });
    if (complete) trimlen(z);
}

void addsub(bignum x, int d, bignum y, bignum z) {
    if (isflash(x) || isflash(y)) {
        liberror(error_flash_operand);
        return;
    }
    const bool x_negative = is_negative(x);
    const bool y_negative = is_negative(y);
    x[0] &= lib.length_mask;
    y[0] &= lib.length_mask;
    const int v = numcmp(x, y);
    // Sign of the second operand once d is applied. Subtracting -3 gives false, so 3 is added.
    const bool second_negative = (d < 0) != y_negative;

    bool z_negative;
    if (x_negative == second_negative) {  // like signs: the magnitudes add
        if (v >= 0)
            magadd(x, y, z);
        else
            magadd(y, x, z);
        z_negative = x_negative;
    } else if (!x_negative) {  // x - |y|
        if (v >= 0)
            magsub(x, y, z);
        else
            magsub(y, x, z);
        // Example 2 - 5: v < 0, so magsub(y, x) gives 3, marked negative.
        z_negative = v < 0;
    } else {  // |y| - |x|
        if (v <= 0)
            magsub(y, x, z);
        else
            magsub(x, y, z);
        z_negative = v > 0;
    }
    if (x != z && x_negative) x[0] |= lib.sign_bit;
    if (y != z && y_negative) y[0] |= lib.sign_bit;
    // A zero result never carries the sign bit.
    if (z_negative && z[0] != 0) z[0] |= lib.sign_bit;
}

void add(bignum x, bignum y, bignum z) {
    traced routine(TRACE_ADD);
    if (routine) addsub(x, +1, y, z);
}

void subtract(bignum x, bignum y, bignum z) {
    traced routine(TRACE_SUBTRACT);
    if (routine) addsub(x, -1, y, z);
}

void incr(bignum x, std::int16_t n, bignum z) {
    traced routine(TRACE_INCR);
    if (!routine) return;
    // n is made a number in scratch0 and added like any operand.
    intset(n, internals.scratch0);
    addsub(x, +1, internals.scratch0, z);
}

void decr(bignum x, std::int16_t n, bignum z) {
    traced routine(TRACE_DECR);
    if (!routine) return;
    intset(n, internals.scratch0);
    addsub(x, -1, internals.scratch0, z);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

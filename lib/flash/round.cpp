// The general flash operation and the rounding of a quotient of integers.
#include "flash.h"

namespace korvex::inline KORVEX_WORD_NAMESPACE {

// z = (m1*T1 + m2*T2) / (m3*T3 + m4*T4), each T a product of a part of x and a
// part of y chosen by a 2-bit code in the selector (first term in bits 7-6):
// 0 xn*yn, 1 xn*yd, 2 xd*yn, 3 xd*yd. The sums are formed exactly in the
// double-length scratch5 and scratch6 and then rounded.
void flop(bignum x, bignum y, const std::int16_t* op, bignum z) {
    traced routine(TRACE_FLOP);
    if (!routine || limb_flop(x, y, op, z)) return;
    bignum xn = internals.scratch1, xd = internals.scratch2, yn = internals.scratch3, yd = internals.scratch4;
    ftop(x, xn);
    fbottom(x, xd);
    if (x == y) {  // squares pass one number twice so that multiply squares
        yn = xn;
        yd = xd;
    } else {
        ftop(y, yn);
        fbottom(y, yd);
    }
    {
        size_check_off wide;
        const bignum factors[4][2] = {{xn, yn}, {xn, yd}, {xd, yn}, {xd, yd}};
        for (int t = 0; t < 4; ++t) {
            bignum term = internals.scratch0;
            const std::int16_t m = op[t + 1];
            if (m == 0) {
                numzero(term);
            } else {
                const int code = (op[0] >> (2 * (3 - t))) & 3;
                multiply(factors[code][0], factors[code][1], term);
                premult(term, m, term);
            }
            bignum sum = t < 2 ? internals.scratch5 : internals.scratch6;
            if (t % 2 == 0)
                numcopy(term, sum);
            else
                add(sum, term, sum);
        }
    }
    round(internals.scratch5, internals.scratch6, z);
}

// z = a/b in lowest terms, rounded to the last convergent that fits when it
// does not. An integer result is never approximated: one too long is an error.
void round(bignum a, bignum b, bignum z) {
    if (lib.err_code != 0) return;
    if (a[0] == 0) {
        numzero(z);
        return;
    }
    traced routine(TRACE_ROUND);
    if (b[0] == 0) {
        liberror(error_flash_overflow);
        return;
    }
    bignum num = internals.scratch5, den = internals.scratch6;
    numcopy(a, num);
    numcopy(b, den);
    const bool negative = is_negative(num) != is_negative(den);
    num[0] &= lib.length_mask;
    den[0] &= lib.length_mask;
    if (numcmp(num, den) == 0) {
        intset(negative ? -1 : 1, z);
    } else if (is_unit(den)) {
        if (numwords(num) > lib.max_words) {
            liberror(error_flash_overflow);
            return;
        }
        numcopy(num, z);
        setsign(negative ? -1 : 1, z);
    } else if (!exact_quotient(num, den, negative, z)) {
        walk_quotient(negative, z);
    }
}

namespace {

// A walk gives the magnitude; the sign follows unless it failed.
void give_sign(bool negative, bignum z) {
    if (negative && lib.err_code == 0) numneg(z, z);
}

}  // namespace

void walk_quotient(bool negative, bignum z) {
    if (!limb_walk(z)) build(z, gen_ratio);
    give_sign(negative, z);
}

void walk_limbs(const limb_part& num, const limb_part& den, bool negative, bignum z) {
    limb_walk(num, den, z);
    give_sign(negative, z);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

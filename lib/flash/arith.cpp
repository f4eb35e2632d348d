// Flash arithmetic: exact whenever the reduced result fits, rounded to the
// last convergent that fits otherwise (see build).
#include "flash.h"
#include "flop_ratio.h"

#include <cstdint>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

constexpr flop_vector multiply_op = flop_ratio({term_xy, 1}, no_term, {term_one, 1}, no_term);
constexpr flop_vector divide_op = flop_ratio({term_x, 1}, no_term, {term_y, 1}, no_term);
constexpr flop_vector add_op = weighted_sum(1, 1, 1);
constexpr flop_vector subtract_op = weighted_sum(1, -1, 1);
// These asserts pin the exact vectors that flop receives, so any change in how flop_ratio or
// weighted_sum encode them fails to compile. Add and subtract differ only in the sign of one
// weight.
static_assert(multiply_op == flop_vector{{12, 1, 0, 1, 0}});
static_assert(divide_op == flop_vector{{72, 1, 0, 1, 0}});
static_assert(add_op == flop_vector{{108, 1, 1, 1, 0}});
static_assert(subtract_op == flop_vector{{108, 1, -1, 1, 0}});

// The traced guard stops the operation when the routine may not run, for example when an error is
// pending.
void operate(std::int16_t trace, bignum x, bignum y, const std::int16_t* op, bignum z) {
    traced routine(trace);
    if (!routine) return;
    flop(x, y, op, z);
}

// n/d with a positive denominator, as 32-bit values so that -32768 negates.
struct small_fraction {
    std::int32_t n, d;
    // The sign moves to the numerator: 3 / -4 becomes -3/4, and a denominator of -32768 becomes
    // 32768.
    small_fraction(std::int16_t num, std::int16_t den) : n(den < 0 ? -num : num), d(den < 0 ? -den : den) {}
};

}  // namespace

void fadd(bignum x, bignum y, bignum z) { operate(TRACE_FADD, x, y, add_op.op, z); }
void fsub(bignum x, bignum y, bignum z) { operate(TRACE_FSUB, x, y, subtract_op.op, z); }
void fmul(bignum x, bignum y, bignum z) { operate(TRACE_FMUL, x, y, multiply_op.op, z); }
void fdiv(bignum x, bignum y, bignum z) { operate(TRACE_FDIV, x, y, divide_op.op, z); }

// y = x + n/d, formed as (top·d + bottom·n) / (bottom·d).
void fincr(bignum x, std::int16_t n, std::int16_t d, bignum y) {
    traced routine(TRACE_FINCR);
    if (!routine) return;
    const small_fraction f(n, d);
    bignum top = internals.scratch1, bottom = internals.scratch2, sum = internals.scratch5, den = internals.scratch6;
    ftop(x, top);
    fbottom(x, bottom);
    {
        // Size checks are off here, so these intermediate products may exceed the usual word limit
        // before fpack or round brings the result back down.
        size_check_off wide;
        longset(f.d, internals.scratch3);
        multiply(top, internals.scratch3, sum);
        multiply(bottom, internals.scratch3, den);
        longset(f.n, internals.scratch3);
        multiply(bottom, internals.scratch3, internals.scratch0);
        add(sum, internals.scratch0, sum);
    }
    // An integer added to a fraction in lowest terms leaves it in lowest terms.
    if (f.d == 1 && ffits(sum, den, lib.max_words))
        fpack(sum, den, y);
    else
        round(sum, den, y);
}

// y = x·n/d. Zero and n == d are answered at once; n == 0 is tested first, so 0/0 also gives zero.
void fpmul(bignum x, std::int16_t n, std::int16_t d, bignum y) {
    if (lib.err_code != 0) return;
    if (n == 0 || x[0] == 0) {
        numzero(y);
        return;
    }
    if (n == d) {
        numcopy(x, y);
        return;
    }
    traced routine(TRACE_FPMUL);
    // Negating INT16_MIN would overflow int16, so the signs are left as they are in that case.
    if (d < 0 && d != INT16_MIN && n != INT16_MIN) {  // else the signs settle in fpack or round
        n = static_cast<std::int16_t>(-n);
        d = static_cast<std::int16_t>(-d);
    }
    bignum top = internals.scratch1, bottom = internals.scratch2, product = internals.scratch5,
           den = internals.scratch6;
    ftop(x, top);
    fbottom(x, bottom);
    // Cancel what d shares with the numerator and n with the denominator.
    const std::int16_t g1 = smallgcd(d, subdiv(top, d, internals.scratch3));
    // Only the remainders from subdiv are used; the quotients in scratch3 are discarded. g1
    // divides both top and d, and g2 divides both bottom and n, so g divides both product and den
    // exactly.
    const std::int16_t g2 = smallgcd(n, subdiv(bottom, n, internals.scratch3));
    const auto g = static_cast<std::int16_t>(g1 * g2);
    {
        size_check_off wide;
        premult(top, n, product);
        premult(bottom, d, den);
        subdiv(product, g, product);
        subdiv(den, g, den);
    }
    // The exact result is packed if it fits within max_words; otherwise round reduces it to a
    // convergent that fits.
    if (ffits(product, den, lib.max_words))
        fpack(product, den, y);
    else
        round(product, den, y);
}

void frecip(bignum x, bignum y) {
    traced routine(TRACE_FRECIP);
    if (!routine) return;
    ftop(x, internals.scratch1);
    fbottom(x, internals.scratch2);
    // The reciprocal is formed by packing the denominator over the numerator.
    fpack(internals.scratch2, internals.scratch1, y);
}

// Compares by cross products: top(x)·bottom(y) against top(y)·bottom(x). For 1/2 and 1/3 this
// gives 3 against 2, so the result is 1. scratch1 and scratch2 are reused once each product is
// taken.
std::int16_t fcomp(bignum x, bignum y) {
    traced routine(TRACE_FCOMP);
    if (!routine) return 0;
    size_check_off wide;
    ftop(x, internals.scratch1);
    fbottom(y, internals.scratch2);
    multiply(internals.scratch1, internals.scratch2, internals.scratch5);
    ftop(y, internals.scratch1);
    fbottom(x, internals.scratch2);
    multiply(internals.scratch1, internals.scratch2, internals.scratch0);
    return static_cast<std::int16_t>(numcmp(internals.scratch5, internals.scratch0));
}

void fconv(std::int16_t n, std::int16_t d, bignum f) {
    traced routine(TRACE_FCONV);
    if (!routine) return;
    const small_fraction v(n, d);
    // longset takes the 32-bit values, so a normalised denominator of 32768 is kept exactly.
    longset(v.n, internals.scratch5);
    longset(v.d, internals.scratch6);
    fpack(internals.scratch5, internals.scratch6, f);
}

void ftrunc(bignum x, bignum y, bignum z) {
    traced routine(TRACE_FTRUNC);
    if (!routine) return;
    bignum top = internals.scratch1, bottom = internals.scratch2;
    ftop(x, top);
    fbottom(x, bottom);
    // The quotient of top by bottom goes through scratch3 into y; z is then packed from top and
    // bottom as divide leaves them.
    divide(top, bottom, internals.scratch3);
    numcopy(internals.scratch3, y);
    // When z is y, only the integer part is written.
    if (z != y) fpack(top, bottom, z);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

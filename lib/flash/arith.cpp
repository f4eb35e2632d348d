// Flash arithmetic: exact whenever the reduced result fits, rounded to the
// last convergent that fits otherwise (see build).
#include "flash.h"

#include <cstdint>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// Operation vectors of flop: selector, then m1..m4.
constexpr std::int16_t multiply_op[] = {12, 1, 0, 1, 0};    // xn*yn / xd*yd
constexpr std::int16_t divide_op[] = {72, 1, 0, 1, 0};      // xn*yd / xd*yn
constexpr std::int16_t add_op[] = {108, 1, 1, 1, 0};        // (xn*yd + xd*yn) / xd*yd
constexpr std::int16_t subtract_op[] = {108, 1, -1, 1, 0};  // (xn*yd - xd*yn) / xd*yd

void operate(std::int16_t trace, bignum x, bignum y, const std::int16_t* op, bignum z) {
    traced routine(trace);
    if (!routine) return;
    flop(x, y, op, z);
}

// n/d with a positive denominator, as 32-bit values so that -32768 negates.
struct small_fraction {
    std::int32_t n, d;
    small_fraction(std::int16_t num, std::int16_t den) : n(den < 0 ? -num : num), d(den < 0 ? -den : den) {}
};

}  // namespace

void fadd(bignum x, bignum y, bignum z) { operate(TRACE_FADD, x, y, add_op, z); }
void fsub(bignum x, bignum y, bignum z) { operate(TRACE_FSUB, x, y, subtract_op, z); }
void fmul(bignum x, bignum y, bignum z) { operate(TRACE_FMUL, x, y, multiply_op, z); }
void fdiv(bignum x, bignum y, bignum z) { operate(TRACE_FDIV, x, y, divide_op, z); }

void fincr(bignum x, std::int16_t n, std::int16_t d, bignum y) {
    traced routine(TRACE_FINCR);
    if (!routine) return;
    const small_fraction f(n, d);
    bignum top = lib.scratch1, bottom = lib.scratch2, sum = lib.scratch5, den = lib.scratch6;
    ftop(x, top);
    fbottom(x, bottom);
    {
        size_check_off wide;
        longset(f.d, lib.scratch3);
        multiply(top, lib.scratch3, sum);
        multiply(bottom, lib.scratch3, den);
        longset(f.n, lib.scratch3);
        multiply(bottom, lib.scratch3, lib.scratch0);
        add(sum, lib.scratch0, sum);
    }
    // An integer added to a fraction in lowest terms leaves it in lowest terms.
    if (f.d == 1 && ffits(sum, den, lib.max_words))
        fpack(sum, den, y);
    else
        round(sum, den, y);
}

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
    if (d < 0 && d != INT16_MIN && n != INT16_MIN) {  // else the signs settle in fpack or round
        n = static_cast<std::int16_t>(-n);
        d = static_cast<std::int16_t>(-d);
    }
    bignum top = lib.scratch1, bottom = lib.scratch2, product = lib.scratch5, den = lib.scratch6;
    ftop(x, top);
    fbottom(x, bottom);
    // Cancel what d shares with the numerator and n with the denominator.
    const std::int16_t g1 = smallgcd(d, subdiv(top, d, lib.scratch3));
    const std::int16_t g2 = smallgcd(n, subdiv(bottom, n, lib.scratch3));
    const auto g = static_cast<std::int16_t>(g1 * g2);
    {
        size_check_off wide;
        premult(top, n, product);
        premult(bottom, d, den);
        subdiv(product, g, product);
        subdiv(den, g, den);
    }
    if (ffits(product, den, lib.max_words))
        fpack(product, den, y);
    else
        round(product, den, y);
}

void frecip(bignum x, bignum y) {
    traced routine(TRACE_FRECIP);
    if (!routine) return;
    ftop(x, lib.scratch1);
    fbottom(x, lib.scratch2);
    fpack(lib.scratch2, lib.scratch1, y);
}

std::int16_t fcomp(bignum x, bignum y) {
    traced routine(TRACE_FCOMP);
    if (!routine) return 0;
    size_check_off wide;
    ftop(x, lib.scratch1);
    fbottom(y, lib.scratch2);
    multiply(lib.scratch1, lib.scratch2, lib.scratch5);
    ftop(y, lib.scratch1);
    fbottom(x, lib.scratch2);
    multiply(lib.scratch1, lib.scratch2, lib.scratch0);
    return static_cast<std::int16_t>(numcmp(lib.scratch5, lib.scratch0));
}

void fconv(std::int16_t n, std::int16_t d, bignum f) {
    traced routine(TRACE_FCONV);
    if (!routine) return;
    const small_fraction v(n, d);
    longset(v.n, lib.scratch5);
    longset(v.d, lib.scratch6);
    fpack(lib.scratch5, lib.scratch6, f);
}

void ftrunc(bignum x, bignum y, bignum z) {
    traced routine(TRACE_FTRUNC);
    if (!routine) return;
    bignum top = lib.scratch1, bottom = lib.scratch2;
    ftop(x, top);
    fbottom(x, bottom);
    divide(top, bottom, lib.scratch3);
    numcopy(lib.scratch3, y);
    if (z != y) fpack(top, bottom, z);
}

}  // namespace korvex

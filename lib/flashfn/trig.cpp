// Circular functions and their inverses. The tangent is computed from the
// continued fractions of tan 1 and of Lambert; sine and cosine are rational
// functions of the tangent of half the angle; the arctangent is Newton's
// method on the tangent, and arcsine and arccosine reduce to it.
#include "workspace.h"

#include <algorithm>
#include <cmath>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

enum reduce_kind { for_tangent = 1, for_sine = 2, for_cosine = 3 };

// pi/2 - x, with pi as y.
constexpr flop_vector from_half_pi = weighted_sum(-2, 1, 2);
static_assert(from_half_pi == flop_vector{{108, -2, 1, 2, 0}});

}  // namespace

std::int16_t freduce(int kind, bignum x) {
    if (lib.err_code != 0) return 0;
    std::int16_t r = 1;
    if (numsign(x) < 0) {
        numabs(x, x);
        if (kind != for_cosine) r = -1;
    }
    fpi(lib.pi_cache);
    workspace_uses(ws8 | ws9);
    bignum pi = lib.pi_cache, half_pi = internals.scratch8, turns = internals.scratch9;
    fpmul(pi, 1, 2, half_pi);
    if (fcomp(x, half_pi) <= 0) return r;
    fpmul(pi, 2, 1, turns);
    if (fcomp(x, turns) > 0) {
        static constexpr flop_vector over_two_pi = flop_ratio({term_x, 1}, no_term, {term_y, 2}, no_term);
        static constexpr flop_vector times_two_pi = flop_ratio({term_xy, 2}, no_term, {term_one, 1}, no_term);
        static_assert(over_two_pi == flop_vector{{72, 1, 0, 2, 0}});
        static_assert(times_two_pi == flop_vector{{12, 2, 0, 1, 0}});
        flop(x, pi, over_two_pi.op, turns);
        ftrunc(turns, turns, turns);
        flop(turns, pi, times_two_pi.op, turns);
        fsub(x, turns, x);
    }
    if (fcomp(x, pi) > 0) {
        fsub(x, pi, x);
        if (kind != for_tangent) r = static_cast<std::int16_t>(-r);
    }
    if (fcomp(x, half_pi) > 0) {
        fsub(pi, x, x);
        if (kind != for_sine) r = static_cast<std::int16_t>(-r);
    }
    return r;
}

void ftan(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    numcopy(x, y);
    if (y[0] == 0) return;
    traced routine(TRACE_FTAN);
    const std::int16_t s = freduce(for_tangent, y);
    workspace_uses(ws8 | ws9 | ws10);
    bignum f = internals.scratch8, minus_f2 = internals.scratch9, t = internals.scratch10;
    ftrunc(y, y, t);
    if (y[0] != 0) build(y, gen_tan1);
    if (t[0] != 0) {
        numcopy(t, f);
        const std::int16_t m = fraction_levels();
        const std::int16_t h = halve_fraction(f, m, t);
        fmul(f, f, minus_f2);
        numneg(minus_f2, minus_f2);
        // Lambert: tan f = f/(1 - f^2/(3 - f^2/(5 - ...))), from the bottom.
        numzero(t);
        for (std::int16_t k = m; k >= 2; --k) {
            flop(minus_f2, t, x_over_y_plus(static_cast<std::int16_t>(2 * k - 1)).op, t);
        }
        flop(f, t, x_over_y_plus(1).op, t);
        // Double the angle h times, then add the integer part's angle.
        static constexpr flop_vector tangent_sum = flop_ratio({term_x, 1}, {term_y, 1}, {term_one, 1}, {term_xy, -1});
        static_assert(tangent_sum == flop_vector{{108, 1, 1, 1, -1}});
        for (std::int16_t k = 0; k < h; ++k) flop(t, t, tangent_sum.op, t);
        flop(y, t, tangent_sum.op, y);
    }
    setsign(s, y);
}

void fsin(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    numcopy(x, y);
    if (y[0] == 0) return;
    traced routine(TRACE_FSIN);
    // Below 2^-(bits/2), sin x = x (1 - x^2/6) is x to the precision; halving
    // the smallest numbers on the way below would lose them.
    int exponent = 0;
    float_parts(y, exponent);
    if (2 * exponent < -lib.word_bits * lib.max_words) return;
    const std::int16_t s = freduce(for_sine, y);
    fpmul(y, 1, 2, y);
    ftan(y, y);
    // (x + y) / (1 + x y) with x = y = t: 2t / (1 + t^2).
    static constexpr flop_vector sine_of_double = flop_ratio({term_x, 1}, {term_y, 1}, {term_one, 1}, {term_xy, 1});
    static_assert(sine_of_double == flop_vector{{108, 1, 1, 1, 1}});
    flop(y, y, sine_of_double.op, y);
    setsign(s, y);
}

void fcos(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    if (x[0] == 0) {
        intset(1, y);
        return;
    }
    numcopy(x, y);
    traced routine(TRACE_FCOS);
    const std::int16_t s = freduce(for_cosine, y);
    fpmul(y, 1, 2, y);
    ftan(y, y);
    // (t^2 - 1)/(t^2 + 1): the magnitude of the cosine, whose sign s gives.
    flop(y, y, product_ratio(1, -1).op, y);
    setsign(s, y);
}

void fatan(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    numcopy(x, y);
    if (y[0] == 0) return;
    traced routine(TRACE_FATAN);
    const auto s = static_cast<std::int16_t>(numsign(y));
    numabs(y, y);
    fpi(lib.pi_cache);
    workspace_uses(ws8 | ws11 | ws12);
    bignum pi = lib.pi_cache, t = internals.scratch11, tangent = internals.scratch12, difference = internals.scratch8;
    intset(1, t);
    const int against_one = fcomp(y, t);
    if (against_one == 0) {
        fpmul(pi, 1, 4, y);
        setsign(s, y);
        return;
    }
    const bool reciprocal = against_one > 0;
    if (reciprocal) frecip(y, y);
    // A short argument, or one above 1/2 (where values near 1 and other short
    // fractions come from the callers), is moved by pi/6:
    // tan(a - pi/6) = (a sqrt3 - 1)/(a + sqrt3), so that the tangents of the
    // iteration do not come near a short fraction.
    fconv(1, 2, t);
    const bool shifted = is_short(y) || fcomp(y, t) > 0;
    if (shifted) {
        fconv(3, 1, t);
        {
            workspace_hold held(ws11);
            froot(t, 2, t);
        }
        flop(y, t, product_plus_over_sum(-1).op, y);
    }
    {
        precision_ladder ladder;
        // Below 2^-64, arctan y is y to a double's precision: the start is
        // taken from y scaled up and put back exactly, whatever its size.
        int exponent = 0;
        const double m = float_parts(y, exponent);
        const int kept = std::max(exponent, -64);
        dconv_scaled(std::atan(std::ldexp(m, kept)), exponent - kept, t, tangent);
        workspace_hold held(ws11);
        while (ladder.next_step()) {
            ftan(t, tangent);
            fsub(y, tangent, difference);
            fmul(tangent, tangent, tangent);
            flop(difference, tangent, x_over_y_plus(1).op, tangent);
            fadd(t, tangent, t);
        }
    }
    numcopy(t, y);
    if (shifted) {
        flop(y, pi, weighted_sum(6, 1, 6).op, y);  // y + pi/6
    }
    if (reciprocal) {
        flop(y, pi, from_half_pi.op, y);
    }
    setsign(s, y);
}

void fasin(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    numcopy(x, y);
    if (y[0] == 0) return;
    traced routine(TRACE_FASIN);
    const auto s = static_cast<std::int16_t>(numsign(y));
    numabs(y, y);
    workspace_uses(ws11);
    bignum cosine = internals.scratch11;
    // 1 - x y with x = y: 1 - y^2.
    static constexpr flop_vector one_less_square = flop_ratio({term_xy, -1}, {term_one, 1}, {term_one, 1}, no_term);
    static_assert(one_less_square == flop_vector{{60, -1, 1, 1, 0}});
    flop(y, y, one_less_square.op, cosine);
    if (pi_for_root(cosine)) flop(y, y, one_less_square.op, cosine);
    {
        workspace_hold held(ws11);
        froot(cosine, 2, cosine);
    }
    if (cosine[0] != 0) {
        fdiv(y, cosine, y);
        fatan(y, y);
    } else {
        fpi(lib.pi_cache);
        fpmul(lib.pi_cache, 1, 2, y);
    }
    setsign(s, y);
}

void facos(bignum x, bignum y) {
    traced routine(TRACE_FACOS);
    if (!routine) return;
    fasin(x, y);
    fpi(lib.pi_cache);
    flop(y, lib.pi_cache, from_half_pi.op, y);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

// The exponential by a continued fraction with argument halving, and the
// natural logarithm by Newton's method on the exponential.
#include "workspace.h"

#include <algorithm>
#include <cmath>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// (x + c) y.
constexpr flop_vector times_x_plus(std::int16_t c) {
    return flop_ratio({term_xy, 1}, {term_y, c}, {term_one, 1}, no_term);
}
static_assert(times_x_plus(2) == flop_vector{{44, 1, 2, 1, 0}});

}  // namespace

void fexp(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    if (x[0] == 0) {
        intset(1, y);
        return;
    }
    numcopy(x, y);
    traced routine(TRACE_FEXP);
    workspace_uses(ws8 | ws9 | ws10);
    const bool negative = numsign(y) < 0;
    numabs(y, y);
    bignum f = internals.scratch8, u = internals.scratch10;
    ftrunc(y, y, internals.scratch9);
    const std::int16_t n = numint(y);
    if (n >= lib.size_limit) {
        // e^-n is then below 1/base^max_words, the smallest flash number, at
        // every size where e^size_limit does not fit: the last convergent of
        // e^x that fits is 0.
        if (negative && lib.size_limit * std::log2(std::exp(1.0)) >= lib.word_bits * lib.max_words) {
            numzero(y);
            lib.last_exact = 0;
        } else {
            liberror(error_flash_overflow);
        }
        return;
    }
    // A negative x takes powers of 1/e, which round to 0 where e^x is too
    // small for a flash number, as the powers of e of a positive x overflow.
    if (n > 0) {
        workspace_hold held(ws9);
        build(y, gen_e);
        if (negative) frecip(y, y);
        fpower(y, n, y);
    } else {
        intset(1, y);
    }
    if (internals.scratch9[0] != 0) {
        numcopy(internals.scratch9, f);
        const std::int16_t m = fraction_levels();
        const std::int16_t h = halve_fraction(f, m, internals.scratch9);
        // e^f - 1 = f/(1 - f/(2 + f/(3 - f/(2 + f/(5 - ...))))), from the bottom.
        numzero(u);
        for (std::int16_t j = m; j >= 1; --j) {
            const flop_vector level =
                (j & 1) ? flop_ratio({term_x, 1}, no_term, {term_y, -1}, {term_one, j}) : x_over_y_plus(2);
            flop(f, u, level.op, u);
        }
        // Undo the halving: (1 + u)^2 - 1 = u^2 + 2u, h times.
        static constexpr flop_vector square_less_one = times_x_plus(2);
        for (std::int16_t k = 0; k < h; ++k) flop(u, u, square_less_one.op, u);
        static constexpr flop_vector over_one_plus = flop_ratio({term_y, 1}, no_term, {term_one, 1}, {term_x, 1});
        static_assert(over_one_plus == flop_vector{{141, 1, 0, 1, 1}});
        flop(u, y, negative ? over_one_plus.op : times_x_plus(1).op, y);
    }
}

void flog(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    if (is_one(x)) {
        numzero(y);
        return;
    }
    numcopy(x, y);
    traced routine(TRACE_FLOG);
    if (y[0] == 0 || numsign(y) < 0) {
        liberror(error_log_nonpositive);
        return;
    }
    workspace_uses(ws11 | ws12);
    bignum t = internals.scratch11, change = internals.scratch12;
    // ln y = -ln(1/y) for y < 1. Taken directly, a short y between 1/e and 1
    // leads fexp, inside the iteration, to e^f with f = -ln y: 1/y, a short
    // fraction, so near it the rounded values cannot tell the iterate from
    // its neighbours and the iteration stops early.
    intset(1, t);
    const bool below_one = fcomp(y, t) < 0;
    if (below_one) frecip(y, y);
    // ln y = k + ln(y / e^k), with e^k at most y: the iteration then works
    // near ln 2, where its exponentials fit whatever the size of y.
    int exponent = 0;
    float_parts(y, exponent);
    const auto powers_of_e = static_cast<std::int32_t>(std::floor((exponent - 1) * std::log(2.0)));
    // fexp takes integer parts below size_limit: a larger k goes in steps.
    for (std::int32_t left = powers_of_e; left > 0; left -= lib.size_limit - 1) {
        intset(static_cast<std::int16_t>(std::min<std::int32_t>(left, lib.size_limit - 1)), t);
        fexp(t, change);
        fdiv(y, change, y);
    }
    const bool divided_by_e = is_short(y);
    if (divided_by_e) {
        build(t, gen_e);
        fdiv(y, t, y);
    }
    {
        precision_ladder ladder;
        const double m = float_parts(y, exponent);
        dconv(std::log(m) + exponent * std::log(2.0), t);
        workspace_hold held(ws11);
        static constexpr flop_vector ratio_less_one = flop_ratio({term_x, 1}, {term_y, -1}, {term_y, 1}, no_term);
        static_assert(ratio_less_one == flop_vector{{104, 1, -1, 1, 0}});
        while (ladder.next_step()) {
            fexp(t, change);
            flop(y, change, ratio_less_one.op, change);
            fadd(t, change, t);
        }
    }
    numcopy(t, y);
    if (divided_by_e) fincr(y, 1, 1, y);
    if (powers_of_e > 0) {
        longset(powers_of_e, change);
        fadd(y, change, y);
    }
    if (below_one) numneg(y, y);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

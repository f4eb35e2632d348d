// The exponential by a continued fraction with argument halving, and the
// natural logarithm by Newton's method on the exponential.
#include "workspace.h"

#include <cmath>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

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
    bignum f = lib.scratch8, u = lib.scratch10;
    ftrunc(y, y, lib.scratch9);
    const std::int16_t n = numint(y);
    if (n >= lib.size_limit) {
        liberror(ERR_FLASH_OVERFLOW);
        return;
    }
    if (n > 0) {
        workspace_hold held(ws9);
        build(y, gen_e);
        fpower(y, n, y);
    } else {
        intset(1, y);
    }
    if (lib.scratch9[0] != 0) {
        numcopy(lib.scratch9, f);
        const std::int16_t m = fraction_levels();
        const std::int16_t h = halve_fraction(f, m, lib.scratch9);
        // e^f - 1 = f/(1 - f/(2 + f/(3 - f/(2 + f/(5 - ...))))), from the bottom.
        numzero(u);
        for (std::int16_t j = m; j >= 1; --j) {
            const std::int16_t odd_level[5] = {75, 1, 0, -1, j};  // x / (j - y)
            static const std::int16_t even_level[5] = {75, 1, 0, 1, 2};  // x / (2 + y)
            flop(f, u, (j & 1) ? odd_level : even_level, u);
        }
        // Undo the halving: (1 + u)^2 - 1 = u^2 + 2u, h times.
        static const std::int16_t square_less_one[5] = {44, 1, 2, 1, 0};
        for (std::int16_t k = 0; k < h; ++k) flop(u, u, square_less_one, u);
        static const std::int16_t times_one_plus[5] = {44, 1, 1, 1, 0};  // (x + 1) y
        flop(u, y, times_one_plus, y);
    }
    if (negative) frecip(y, y);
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
        liberror(ERR_LOG_NONPOSITIVE);
        return;
    }
    workspace_uses(ws11 | ws12);
    bignum t = lib.scratch11, change = lib.scratch12;
    // ln y = -ln(1/y) for y < 1. Taken directly, a short y between 1/e and 1
    // leads fexp, inside the iteration, to e^f with f = -ln y: 1/y, a short
    // fraction, so near it the rounded values cannot tell the iterate from
    // its neighbours and the iteration stops early.
    intset(1, t);
    const bool below_one = fcomp(y, t) < 0;
    if (below_one) frecip(y, y);
    const bool divided_by_e = is_short(y);
    if (divided_by_e) {
        build(t, gen_e);
        fdiv(y, t, y);
    }
    {
        precision_ladder ladder;
        dconv(std::log(fdsize(y)), t);
        workspace_hold held(ws11);
        static const std::int16_t ratio_less_one[5] = {104, 1, -1, 1, 0};  // x / y - 1
        while (ladder.next_step()) {
            fexp(t, change);
            flop(y, change, ratio_less_one, change);
            fadd(t, change, t);
        }
    }
    numcopy(t, y);
    if (divided_by_e) fincr(y, 1, 1, y);
    if (below_one) numneg(y, y);
}

}  // namespace korvex

// Hyperbolic functions as rational functions of the exponential, and their
// inverses as logarithms of algebraic expressions.
#include "workspace.h"

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// y = f(E) for E = e^x, where `shape` is the flop vector of f over E and E.
void of_exponential(bignum x, bignum y, std::int16_t trace, const flop_vector& shape) {
    traced routine(trace);
    if (!routine) return;
    fexp(x, y);
    flop(y, y, shape.op, y);
}

// y = ln(|x| + sqrt(x^2 + d)) for d = +1 or -1, with the sign of x when
// `odd`. The root's operand lives in scratch11.
void log_of_root_sum(bignum x, bignum y, std::int16_t d, bool odd) {
    numcopy(x, y);
    const auto s = static_cast<std::int16_t>(numsign(y));
    if (odd) numabs(y, y);
    int exponent = 0;
    float_parts(y, exponent);
    if (4 * exponent > lib.word_bits * lib.max_words) {
        // ln(|x| + sqrt(x^2 + d)) = ln|x| + ln 2 + d/(4x^2) - 3/(32x^4) ...,
        // whose x^-4 term is below the precision. Taken this way, neither
        // 2|x| nor x^2 need fit (x^-2 rounds to 0 where it is too small),
        // and no sum comes so close to the short number 2|x| that rounding
        // it loses the d/(4x^2).
        workspace_uses(ws13);
        bignum log_x = internals.scratch13;
        flog(y, log_x);
        {
            workspace_hold held(ws13);
            frecip(y, y);
            fmul(y, y, y);
            fpmul(y, d, 4, y);
            fadd(log_x, y, log_x);
            intset(2, y);
            flog(y, y);
        }
        fadd(y, log_x, y);
        if (odd) setsign(s, y);
        return;
    }
    workspace_uses(ws11);
    bignum root = internals.scratch11;
    const auto square_plus_d = [&] {
        fmul(y, y, root);
        fincr(root, d, 1, root);
    };
    square_plus_d();
    if (pi_for_root(root)) square_plus_d();
    {
        workspace_hold held(ws11);
        froot(root, 2, root);
    }
    fadd(y, root, y);
    flog(y, y);
    if (odd) setsign(s, y);
}

}  // namespace

// tanh x = s (1 - E^2)/(1 + E^2) for E = e^-|x| and s the sign of x: E stays
// below 1, and rounds to 0 where tanh x rounds to s.
void ftanh(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    if (x[0] == 0) {
        numzero(y);
        return;
    }
    traced routine(TRACE_FTANH);
    const auto s = static_cast<std::int16_t>(numsign(x));
    numabs(x, y);
    numneg(y, y);
    fexp(y, y);
    flop(y, y, product_ratio(-1, 1).op, y);  // (1 - E^2) / (1 + E^2)
    setsign(s, y);
}

void fsinh(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    if (x[0] == 0) {
        numzero(y);
        return;
    }
    of_exponential(x, y, TRACE_FSINH, product_plus_over_sum(-1));
}

void fcosh(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    if (x[0] == 0) {
        intset(1, y);
        return;
    }
    of_exponential(x, y, TRACE_FCOSH, product_plus_over_sum(1));
}

void fatanh(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    if (x[0] == 0) {
        numzero(y);
        return;
    }
    traced routine(TRACE_FATANH);
    // Both poles overflow alike; at -1 the quotient below would be 0 and the
    // logarithm would report a non-positive argument instead.
    if (is_unit(x)) {
        liberror(error_flash_overflow);
        return;
    }
    workspace_uses(ws11);
    numcopy(x, y);
    intset(1, internals.scratch11);
    // (x + y) / (x - y) with x = 1.
    static constexpr flop_vector ratio = flop_ratio({term_x, 1}, {term_y, 1}, {term_x, 1}, {term_y, -1});
    static_assert(ratio == flop_vector{{102, 1, 1, 1, -1}});
    flop(internals.scratch11, y, ratio.op, y);
    flog(y, y);
    fpmul(y, 1, 2, y);
}

// The sum is taken with |x|, and the sign put back: for a negative x the sum
// x + sqrt(x^2 + 1) would cancel away the result's precision, and to nothing
// for a large one.
void fasinh(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    if (x[0] == 0) {
        numzero(y);
        return;
    }
    traced routine(TRACE_FASINH);
    log_of_root_sum(x, y, 1, true);
}

void facosh(bignum x, bignum y) {
    traced routine(TRACE_FACOSH);
    if (!routine) return;
    log_of_root_sum(x, y, -1, false);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

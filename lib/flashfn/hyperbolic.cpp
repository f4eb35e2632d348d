// Hyperbolic functions as rational functions of the exponential, and their
// inverses as logarithms of algebraic expressions.
#include "workspace.h"

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// y = f(E) for E = e^x, where `shape` is the flop vector of f over E and E.
void of_exponential(bignum x, bignum y, std::int16_t trace, const std::int16_t* shape) {
    traced routine(trace);
    if (!routine) return;
    fexp(x, y);
    flop(y, y, shape, y);
}

// y = ln(|x| + sqrt(x^2 + d)) for d = +1 or -1, with the sign of x when
// `odd`. The root's operand lives in scratch11.
void log_of_root_sum(bignum x, bignum y, std::int16_t d, bool odd) {
    workspace_uses(ws11);
    bignum root = lib.scratch11;
    numcopy(x, y);
    const auto s = static_cast<std::int16_t>(numsign(y));
    if (odd) numabs(y, y);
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

void ftanh(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    if (x[0] == 0) {
        numzero(y);
        return;
    }
    static const std::int16_t shape[5] = {51, 1, -1, 1, 1};  // (E^2 - 1) / (E^2 + 1)
    of_exponential(x, y, TRACE_FTANH, shape);
}

void fsinh(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    if (x[0] == 0) {
        numzero(y);
        return;
    }
    static const std::int16_t shape[5] = {198, -1, 1, 1, 1};  // (E^2 - 1) / (2E)
    of_exponential(x, y, TRACE_FSINH, shape);
}

void fcosh(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    if (x[0] == 0) {
        intset(1, y);
        return;
    }
    static const std::int16_t shape[5] = {198, 1, 1, 1, 1};  // (E^2 + 1) / (2E)
    of_exponential(x, y, TRACE_FCOSH, shape);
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
        liberror(ERR_FLASH_OVERFLOW);
        return;
    }
    workspace_uses(ws11);
    numcopy(x, y);
    intset(1, lib.scratch11);
    static const std::int16_t ratio[5] = {102, 1, 1, 1, -1};  // (1 + y) / (1 - y) with x = 1
    flop(lib.scratch11, y, ratio, y);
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

}  // namespace korvex

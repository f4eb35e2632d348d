// Conversion between flash numbers and doubles.
#include "flash.h"

#include <cmath>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

void dconv(double d, bignum p) {
    traced routine(TRACE_DCONV);
    if (!routine) return;
    numzero(p);
    if (d == 0) return;
    // Not a number and the infinities have no expansion.
    if (!std::isfinite(d)) {
        liberror(error_double_to_flash);
        return;
    }
    internals.gen_value = std::fabs(d);
    build(p, gen_double);
    if (d < 0 && lib.err_code == 0) numneg(p, p);
}

namespace {

// x (positive, n words) divided by base^(n-1), summed from the least
// significant word up so that the top words carry the precision.
double scaled(bignum x, int n, double base) {
    double v = 0;
    for (int j = 1; j <= n; ++j) v = x[j] + v / base;
    return v;
}

}  // namespace

// The value of x as a double. The parts are scaled to their top words and the
// quotient brought back a word at a time, within 2^512 either way.
double fdsize(bignum x) {
    if (lib.err_code != 0 || x[0] == 0) return 0.0;
    traced routine(TRACE_FDSIZE);
    const double big = std::pow(2.0, 512.0);
    lib.last_exact = 0;
    const auto base = static_cast<double>(internal_base_value());
    bignum part = internals.scratch1;
    ftop(x, part);
    const double sign = is_negative(part) ? -1.0 : 1.0;
    int ln = intlen(part);
    const double nf = scaled(part, ln, base);
    fbottom(x, part);
    int ld = intlen(part);
    const double df = scaled(part, ld, base);
    double r = sign * (nf / df);
    while (ln != ld) {
        if (ln > ld) {
            ++ld;
            if (std::fabs(r) > big / base) {
                liberror(error_double_to_flash);
                return 0.0;
            }
            r *= base;
        } else {
            ++ln;
            if (std::fabs(r) < base / big) {
                liberror(error_double_to_flash);
                return 0.0;
            }
            r /= base;
        }
    }
    return r;
}

double float_parts(bignum x, int& exponent) {
    exponent = 0;
    if (x[0] == 0) return 0.0;
    // As for fdsize, a value taken through a double counts as inexact: the
    // functions that start from one rely on it.
    lib.last_exact = 0;
    const auto base = static_cast<double>(internal_base_value());
    bignum part = internals.scratch1;
    ftop(x, part);
    const double sign = is_negative(part) ? -1.0 : 1.0;
    const int ln = intlen(part);
    const double nf = scaled(part, ln, base);
    fbottom(x, part);
    const int ld = intlen(part);
    const double df = scaled(part, ld, base);
    // x = (nf / df) base^(ln - ld); the power of the base becomes a power of
    // two and, for a base that is not one, a factor below 2 on the quotient.
    const double bits = (ln - ld) * std::log2(base);
    const double whole = std::floor(bits);
    int e = 0;
    const double m = std::frexp(nf / df * std::exp2(bits - whole), &e);
    exponent = e + static_cast<int>(whole);
    return sign * m;
}

void dconv_scaled(double d, int exponent, bignum p, bignum spare) {
    dconv(d, p);
    // exp2 takes a 16-bit count: a larger scale goes in steps.
    constexpr int step = 16384;
    for (int left = exponent < 0 ? -exponent : exponent; left > 0 && lib.err_code == 0; left -= step) {
        exp2(static_cast<std::int16_t>(left < step ? left : step), spare);
        if (exponent > 0)
            fmul(p, spare, p);
        else
            fdiv(p, spare, p);
    }
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

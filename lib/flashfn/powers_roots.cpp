// Integer powers, n-th roots and general powers of flash numbers.
#include "workspace.h"

#include <cmath>
#include <cstdint>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// The value of a small non-negative integer (below 2^15) as a 16-bit int.
std::int16_t small_value(bignum x) {
    const auto base = static_cast<std::int64_t>(internal_base_value());
    std::int64_t value = 0;
    for (int i = numwords(x); i >= 1; --i) value = value * base + x[i];
    return static_cast<std::int16_t>(value);
}

// root = the square root of the integer in scratch7, rounded at the working
// precision, where r0 < 16384 is its integer part: by the periodic continued
// fraction of gen_sqrt. scratch7 is read before anything that uses it.
void continued_fraction_root(std::int16_t r0, bignum root) {
    intset(r0, root);
    premult(root, r0, root);
    subtract(internals.scratch7, root, root);
    lib.sqrt_r0 = r0;
    lib.sqrt_rest = small_value(root);
    build(root, gen_sqrt);
}

}  // namespace

std::int16_t smallroot(std::int16_t a, std::int16_t b) {
    assert(b > 0);
    for (;;) {
        const auto t = static_cast<std::int16_t>(b + (a / b - b) / 2);
        if (t == b) return t;
        b = t;
    }
}

void fpower(bignum x, std::int16_t n, bignum w) {
    if (lib.err_code != 0) return;
    if (x[0] == 0) {
        numzero(w);
        return;
    }
    if (n == 0) {
        intset(1, w);
        return;
    }
    traced routine(TRACE_FPOWER);
    workspace_uses(ws8);
    bignum base = internals.scratch8;
    numcopy(x, base);
    int e = n;
    if (e < 0) {
        e = -e;
        frecip(base, base);
    }
    if (e == 1) {
        numcopy(base, w);
        return;
    }
    intset(1, w);
    for (;;) {
        if (e & 1) fmul(w, base, w);
        e /= 2;
        if (e == 0 || lib.err_code != 0) break;
        fmul(base, base, base);
    }
}

int froot(bignum x, std::int16_t n, bignum w) {
    if (lib.err_code != 0) return 1;
    numcopy(x, w);
    if (n == 1) return 1;
    if (n == -1) {
        frecip(w, w);
        return 1;
    }
    traced routine(TRACE_FROOT);
    const bool invert = n < 0;
    const int degree = invert ? -n : n;
    const int sign = numsign(w);
    if (degree % 2 == 0 && sign < 0) {
        liberror(error_even_root);
        return 0;
    }
    workspace_uses(ws7 | ws8 | ws9 | ws10);
    const auto k = static_cast<std::int16_t>(degree);
    bignum top = internals.scratch8, bottom = internals.scratch9, r = internals.scratch10;
    // Gives w its sign and, if asked, inverts it.
    auto finish = [&] {
        if (invert) frecip(w, w);
        setsign(static_cast<std::int16_t>(sign), w);
    };
    numabs(w, w);
    ftop(w, top);
    fbottom(w, bottom);
    const int top_exact = nroot(top, k, top);
    const int bottom_exact = nroot(bottom, k, bottom);
    if (lib.err_code != 0) return 0;
    if (top_exact && bottom_exact) {
        fpack(top, bottom, w);
        finish();
        return 1;
    }
    const std::int16_t top_root = numint(top), bottom_root = numint(bottom);
    if (k == 2 && (top_exact || top_root < lib.size_limit) && (bottom_exact || bottom_root < lib.size_limit)) {
        // Square roots of parts whose root is below 16384 expand as periodic
        // continued fractions.
        if (!top_exact) {
            ftop(w, internals.scratch7);
            continued_fraction_root(top_root, top);
        }
        if (!bottom_exact) {
            fbottom(w, internals.scratch7);
            continued_fraction_root(bottom_root, bottom);
        }
        if (is_one(bottom))
            numcopy(top, w);
        else
            fdiv(top, bottom, w);
        finish();
        return 0;
    }

    // Newton's method. A short operand is first multiplied by (pi/3)^n, so
    // that the iteration works on a value with all the precision of the
    // numbers, and the root is divided by pi/3 at the end. (pi/3)^n has about
    // n/15 bits: a degree whose factor would take more than a fifth of the
    // precision goes without it rather than overflow.
    const bool scaled = numwords(w) <= 2 && degree <= 3 * lib.word_bits * lib.max_words && !computing_pi();
    if (scaled) {
        fpi(lib.pi_cache);
        workspace_uses(ws_pi);
        fpmul(lib.pi_cache, 1, 3, r);
        fpower(r, k, r);
        fmul(w, r, w);
    }
    {
        precision_ladder ladder;
        // w = m 2^(n q + e) with 0 <= e < n: the root starts from
        // (m 2^e)^(1/n) 2^q, whatever the size of w.
        int exponent = 0;
        const double m = float_parts(w, exponent);
        const int whole = exponent >= 0 ? exponent / degree : -((degree - 1 - exponent) / degree);
        const int rest = exponent - whole * degree;
        dconv_scaled(std::exp2((std::log2(m) + rest) / degree), whole, r, bottom);
        const flop_vector newton = weighted_sum(static_cast<std::int16_t>(k - 1), 1, k);  // ((k-1) r + w/r^(k-1)) / k
        while (ladder.next_step()) {
            {
                workspace_hold held(ws10);
                fpower(r, static_cast<std::int16_t>(k - 1), bottom);
            }
            fdiv(w, bottom, bottom);
            flop(r, bottom, newton.op, r);
        }
    }
    numcopy(r, w);
    if (scaled) {
        static constexpr flop_vector thirds_of_pi = flop_ratio({term_x, 3}, no_term, {term_y, 1}, no_term);
        static_assert(thirds_of_pi == flop_vector{{72, 3, 0, 1, 0}});
        flop(w, lib.pi_cache, thirds_of_pi.op, w);  // 3w / pi
    }
    finish();
    return 0;
}

void fpowf(bignum x, bignum y, bignum z) {
    traced routine(TRACE_FPOWF);
    if (!routine) return;
    // Zero to any power is zero, as for fpower; the logarithm below would
    // report zero as a non-positive number.
    if (x[0] == 0) {
        numzero(z);
        return;
    }
    const std::int16_t whole = numint(y);
    if (whole > -lib.size_limit && whole < lib.size_limit) {
        fpower(x, whole, z);
        return;
    }
    workspace_uses(ws13);
    bignum inverse = internals.scratch13;
    frecip(y, inverse);
    const std::int16_t degree = numint(inverse);
    if (degree > -lib.size_limit && degree < lib.size_limit) {
        froot(x, degree, z);
        return;
    }
    {
        workspace_hold held(ws13);
        flog(x, z);
    }
    fdiv(z, inverse, z);
    fexp(z, z);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

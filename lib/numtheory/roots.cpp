// Integer n-th roots by Newton's method on growing leading parts of the number.
#include "numtheory.h"

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// w = x^n without a modulus, allowed to grow to double length.
void wide_power(bignum x, std::int16_t n, bignum w) {
    const size_check_off wide;
    power(x, n, w, w);
}

// r = floor(x^(1/n)) for x > 0 and n >= 2; returns 1 if the root is exact.
// Newton's step r += (x div r^(n-1) - r) / n runs first on the leading words of
// x (a multiple of n of the low words left out), where it is cheap, and the
// estimate is carried over as more words are taken in, each time doubling the
// words in play, until it runs on the whole of x.
int root_of_magnitude(bignum x, std::int16_t n, bignum r) {
    const int bits = log2(x);
    if (n >= bits) {
        intset(1, r);
        return bits == 1;
    }
    bignum previous = internals.scratch3, part = internals.scratch4, divisor = internals.scratch6;
    // 2^(ceil(bits/n)) is never below the root.
    exp2(static_cast<std::int16_t>((bits - 1) / n + 1), r);
    int left_out = -n * ((intlen(x) - 1) / n);  // low words of x left out, as a negative count
    shift(r, static_cast<std::int16_t>(left_out / n), r);
    const int f = log2(r) - 1;
    bool whole = left_out == 0;
    int g = 0, h = 1;
    while (lib.err_code == 0) {
        numcopy(r, previous);
        shift(x, static_cast<std::int16_t>(left_out), part);
        wide_power(r, static_cast<std::int16_t>(n - 1), divisor);
        divide(part, divisor, r);
        int remainder = numint(part);
        subtract(r, previous, r);
        int correction = numint(r);
        subdiv(r, n, r);
        add(r, previous, r);
        h *= 2;
        if (h < g * lib.word_bits + f) continue;
        if (whole && correction > -n && correction < n) {
            // r is at most a little too large: step down until r^n <= x.
            while (correction < 0 && lib.err_code == 0) {
                remainder = 0;
                decr(r, 1, r);
                wide_power(r, n, divisor);
                correction = numcmp(x, divisor);
            }
            return remainder == 0 && correction == 0;
        }
        g = g == 0 ? 1 : 2 * g;
        left_out += g * n;
        if (left_out >= 0) {
            g -= left_out / n;
            left_out = 0;
            whole = true;
        }
        shift(r, static_cast<std::int16_t>(g), r);
        h /= 2;
    }
    return 0;
}

}  // namespace

int nroot(bignum x, std::int16_t n, bignum w) {
    if (lib.err_code != 0) return 0;
    if (x[0] == 0 || n == 1) {
        numcopy(x, w);
        return 1;
    }
    traced routine(TRACE_NROOT);
    // Both checks report, so the later one is what is left when both fail.
    if (n < 1) liberror(error_illegal_root);
    if (n % 2 == 0 && is_negative(x)) liberror(error_even_root);
    if (lib.err_code != 0) return 0;
    const bool negative = is_negative(x);
    x[0] &= lib.length_mask;
    bignum r = internals.scratch2;
    const int exact = root_of_magnitude(x, n, r);
    if (negative) x[0] |= lib.sign_bit;
    if (lib.err_code != 0) return 0;
    numcopy(r, w);
    if (negative) w[0] |= lib.sign_bit;
    return exact;
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

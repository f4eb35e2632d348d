// Convergents of a continued fraction, formed from a generator of its partial
// quotients and cut off at the last one that fits the working precision.
#include "expansion.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// z[0..n) = |cx| x + |cy| y, or |cx| x - |cy| y when `difference`, over the
// digits x[0..nx) and y[0..ny) (n the larger); the word above, which may be
// negative for a difference, is returned. z may be x or y: each digit is read
// before it is written.
template <class A>
std::int64_t combine_digits(const A& arith, mpword* z, const mpword* x, int nx, mpword cx, const mpword* y, int ny,
                            mpword cy, bool difference) {
    mpword hx = 0, hy = 0, c = 0;
    const auto put = [&](int i, mpword xi, mpword yi) {
        const mpword lx = arith.muladd(xi, cx, 0, hx);
        const mpword ly = arith.muladd(yi, cy, 0, hy);
        z[i] = difference ? arith.subb(lx, ly, c) : arith.addc(lx, ly, c);
    };
    const int common = std::min(nx, ny);
    int i = 0;
    for (; i < common; ++i) put(i, x[i], y[i]);
    for (; i < nx; ++i) put(i, x[i], 0);
    for (; i < ny; ++i) put(i, 0, y[i]);
    // The carries are below the cofactors, so the word above is a digit.
    return difference ? std::int64_t{hx} - hy - c : std::int64_t{hx} + hy + c;
}

// z[0..n) = base^n - z[0..n), for a difference that came out negative;
// returns the borrow taken from the word above.
template <class A>
mpword negate_digits(const A& arith, mpword* z, int n) {
    mpword borrow = 0;
    for (int i = 0; i < n; ++i) z[i] = arith.subb(0, z[i], borrow);
    return borrow;
}

}  // namespace

void combine(bignum x, cofactor cx, bignum y, cofactor cy, bignum z) {
    const bool x_negative = is_negative(x) != (cx < 0), y_negative = is_negative(y) != (cy < 0);
    const bool difference = x_negative != y_negative;
    const int nx = intlen(x), ny = intlen(y), n = std::max(nx, ny);
    const int old_length = numwords(z);
    bool negative = x_negative;
    std::int64_t top = in_base([&](auto arith) {
        std::int64_t high =
            combine_digits(arith, z + 1, x + 1, nx, magnitude(cx), y + 1, ny, magnitude(cy), difference);
        if (high < 0) {
            negative = y_negative;
            high = -high - negate_digits(arith, z + 1, n);
        }
        return high;
    });
    int length = n;
    if (top != 0) {
        if (n + 1 > word_limit()) {
            liberror(error_overflow);
            return;
        }
        z[++length] = static_cast<mpword>(top);
    }
    for (int i = length + 1; i <= old_length; ++i) z[i] = 0;
    while (length > 0 && z[length] == 0) --length;
    set_length(z, length, negative);
}

namespace {

// The largest multiplier that keeps x within its length: base div (top word + 1).
mpdword headroom(bignum x) { return internal_base_value() / (mpdword{x[intlen(x)]} + 1); }

// The numerators (P', P) and denominators (Q', Q) of the two latest
// convergents in words. They start at 0, 1 and 1, 0 and step as
// P_k = P_(k-2) - a_k P_(k-1), so their signs alternate and P/Q is the
// negative of the convergent: the cofactors of a batch then have opposite
// signs and |K - D| = |K| + |D|. A quotient of size_limit is read from p.
struct word_convergents {
    bignum quotient;
    bignum p_prev = internals.scratch1, p = internals.scratch2, q_prev = internals.scratch3, q = internals.scratch4;

    explicit word_convergents(bignum holder) : quotient(holder) {
        intset(0, p_prev);
        intset(1, p);
        intset(1, q_prev);
        intset(0, q);
    }

    int step(std::int16_t a) {
        if (a != lib.size_limit) intset(a, quotient);
        if (!advance(quotient, p_prev, p)) return 1;
        if (!advance(quotient, q_prev, q)) return 2;
        return 0;
    }

    void apply(const batch_cofactors& m) {
        const auto [a, b, k, d] = m.with_signs();
        apply(p_prev, p, a, b, k, d);
        apply(q_prev, q, a, b, k, d);
    }

    int length_from(int) const { return intlen(p) + intlen(q); }
    mpdword headroom_p() const { return headroom(p); }
    mpdword headroom_q() const { return headroom(q); }

    // The numerator has already moved to P'.
    void pack_refused(bignum z) const { pack(p_prev, q, z); }
    void pack(bignum z) const {
        if (ffits(p, q, lib.max_words))
            pack(p, q, z);
        else
            pack(p_prev, q_prev, z);
    }

private:
    static void pack(bignum num, bignum den, bignum z) {
        fpack(num, den, z);
        if (lib.err_code == 0) numneg(z, z);
    }

    static void apply(bignum older, bignum newer, cofactor a, cofactor b, cofactor k, cofactor d) {
        combine(older, a, newer, b, internals.scratch0);
        combine(older, k, newer, d, newer);
        numcopy(internals.scratch0, older);
    }

    // older, newer = newer, older - a * newer, unless that is longer than
    // max_words (false, nothing changed).
    static bool advance(bignum a, bignum& older, bignum& newer) {
        bignum t = internals.scratch7;
        {
            size_check_off wide;
            multiply(a, newer, t);
            subtract(older, t, t);
        }
        if (intlen(t) > lib.max_words) return false;
        numcopy(t, older);
        std::swap(older, newer);
        return true;
    }
};

}  // namespace

void build(bignum p, generator g) {
    traced routine(TRACE_BUILD);
    if (!routine) return;
    auto quotients = [&](std::int16_t i) { return g(p, i); };
    word_convergents c(p);
    cut_expansion(quotients, c, p);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

// Convergents of a continued fraction, formed from a generator of its partial
// quotients and cut off at the last one that fits the working precision.
#include "flash.h"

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

// The index after i. Past the largest 16-bit index it goes on at 1, so that a
// generator that only tells indices apart never sees the reset index 0 again.
std::int16_t next_index(std::int16_t i) { return i == INT16_MAX ? 1 : static_cast<std::int16_t>(i + 1); }

// The largest multiplier that keeps x within its length: base div (top word + 1).
mpdword headroom(bignum x) { return internal_base_value() / (mpdword{x[intlen(x)]} + 1); }

// The numerators (P', P) and denominators (Q', Q) of the two latest
// convergents. They start at 0, 1 and 1, 0 and step as P_k = P_(k-2) - a_k P_(k-1),
// so their signs alternate and P/Q is the negative of the convergent: the
// cofactors of a batch then have opposite signs and |K - D| = |K| + |D|.
struct convergents {
    bignum p_prev = internals.scratch1, p = internals.scratch2, q_prev = internals.scratch3, q = internals.scratch4;

    // One partial quotient a: P', P = P, P' - a*P, and the same for Q. Returns
    // false, changing nothing, when a new part would be longer than max_words:
    // 1 for the numerator, 2 for the denominator.
    int step(bignum a) {
        if (!advance(a, p_prev, p)) return 1;
        if (!advance(a, q_prev, q)) return 2;
        return 0;
    }

    // Applies a batch: P', P = A P' + B P, K P' + D P, and the same for Q.
    void apply(cofactor a, cofactor b, cofactor k, cofactor d) {
        apply(p_prev, p, a, b, k, d);
        apply(q_prev, q, a, b, k, d);
    }

    int length() const { return intlen(p) + intlen(q); }

private:
    static void apply(bignum older, bignum newer, cofactor a, cofactor b, cofactor k, cofactor d) {
        combine(older, a, newer, b, internals.scratch0);
        combine(older, k, newer, d, newer);
        numcopy(internals.scratch0, older);
    }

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
    convergents c;
    intset(0, c.p_prev);
    intset(1, c.p);
    intset(1, c.q_prev);
    intset(0, c.q);
    // Near the length limit a batch may grow P and Q only by lim; after such a
    // batch the last convergents are taken singly (the end game).
    bool near = false, end_game = false;
    mpdword lim = internal_base_value() - 1;
    const int limit = lib.work_words == lib.max_words ? lib.max_words : lib.work_words + 1;
    std::int16_t i = 0;
    std::int16_t q = g(p, 0);

    while (lib.err_code == 0 && q >= 0) {
        // A quotient too large for a batch, the integer part, or the end game.
        const bool big = too_big_for_batch(q, 1);
        if (big || i == 0 || end_game) {
            if (big) near = false;
            if (q != lib.size_limit) intset(q, p);  // else the generator left it in p
            const int refused = c.step(p);
            if (refused == 1) break;
            if (refused == 2) {
                // The convergent before this step (its numerator has moved to P').
                fpack(c.p_prev, c.q, p);
                if (lib.err_code == 0) numneg(p, p);
                lib.last_exact = 0;
                return;
            }
            i = next_index(i);
        }
        const int f = c.length();
        if (f > limit) break;
        if (near) {
            if (end_game && lib.work_words != lib.max_words) {
                // Ask once more, only to learn whether the expansion ends here.
                q = g(p, i);
                break;
            }
            // At full precision the end game goes on singly until a convergent
            // passes the limit: the bound on the last batch can stop it several
            // convergents short when numerator and denominator gain words
            // together, and the result must be the last convergent that fits.
            end_game = true;
            q = g(p, i);
            continue;
        }
        if (f >= limit - 1) {
            const mpdword hp = headroom(c.p), hq = headroom(c.q);
            lim = f == limit ? std::min(hp, hq) : std::max(hp, hq);
            near = true;
        }
        cofactor a = 1, b = 0, k = 0, d = 1;
        for (;;) {
            q = g(p, i);
            if (q < 0 || too_big_for_batch(q, d)) {
                near = false;
                break;
            }
            const cofactor next_d = static_cast<cofactor>(b - std::int64_t{q} * d);
            const cofactor next_k = static_cast<cofactor>(a - std::int64_t{q} * k);
            b = d;
            d = next_d;
            a = k;
            k = next_k;
            i = next_index(i);
            if (static_cast<mpdword>(std::llabs(std::int64_t{k} - d)) > lim) break;
        }
        c.apply(a, b, k, d);
    }

    if (ffits(c.p, c.q, lib.max_words))
        fpack(c.p, c.q, p);
    else
        fpack(c.p_prev, c.q_prev, p);
    if (lib.err_code == 0) numneg(p, p);
    if (q != -1) lib.last_exact = 0;
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

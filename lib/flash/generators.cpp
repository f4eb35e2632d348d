// Generators of partial quotients for build: a quotient of two integers, a
// double, the constants e and tan 1, and the square root of a small integer.
//
// A generator g(p, i) returns partial quotient i when it is below size_limit,
// size_limit when the quotient is larger (it is then left in p), -1 when the
// expansion has ended and -2 on failure. Asked again for its latest index it
// returns the same; once negative it stays so.
#include "flash.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// Exchanges the values of two double-length workspace numbers.
void exchange(bignum x, bignum y) {
    const int n = std::max(numwords(x), numwords(y));
    std::swap_ranges(x, x + n + 1, y);
}

// Leading parts of a and b (a >= b, a of n >= 2 words) for Lehmer's method.
// With three words or more both are taken as floor(top three words / (t + 1)),
// t the top word of a, which keeps two words of a's magnitude whatever its top
// word; otherwise (two words, or the full base with t at its largest) the top
// two words themselves, which are exact for two-word numbers.
void leading_parts(bignum a, bignum b, int n) {
    const mpdword base = internal_base_value();
    const mpword t = a[n];
    const bool full_top = lib.word_base == 0 && t == static_cast<mpword>(~mpword{0});
    // b may be much shorter than a: its words above its length are not
    // cleared, and count as 0.
    const auto word = [](bignum x, int j) { return j <= intlen(x) ? mpdword{x[j]} : mpdword{0}; };
    if (n > 2 && !full_top) {
        const mpdword divisor = mpdword{t} + 1;
        auto part = [&](bignum x) {
            const mpdword high = word(x, n) * base + word(x, n - 1);
            const mpdword low = (high % divisor) * base + word(x, n - 2);
            return (high / divisor) * base + low / divisor;
        };
        internals.ratio_u = part(a);
        internals.ratio_v = part(b);
    } else {
        internals.ratio_u = word(a, n) * base + word(a, n - 1);
        internals.ratio_v = word(b, n) * base + word(b, n - 1);
        if (n == 2) internals.ratio_exact = 1;
    }
}

// n div d for d > 0; most partial quotients are small, so a few
// subtractions usually spare the division.
mpdword quotient(mpdword n, mpdword d) {
    mpdword q = 0;
    for (; q < 3 && n >= d; ++q) n -= d;
    return n >= d ? q + n / d : q;
}

std::int16_t ratio_result(std::int16_t r) {
    internals.ratio_result = r;
    return r;
}

// One step of the current batch on the leading parts: the next partial
// quotient, or -3 when the batch cannot tell it (or it does not fit the
// cofactors) and must be applied to the numbers.
std::int16_t lehmer_step() {
    mpdword q;
    const auto u = static_cast<mpdword>(internals.ratio_u), v = static_cast<mpdword>(internals.ratio_v);
    auto a = static_cast<cofactor>(internals.ratio_a), b = static_cast<cofactor>(internals.ratio_b);
    auto k = static_cast<cofactor>(internals.ratio_k), d = static_cast<cofactor>(internals.ratio_d);
    const auto widen = [](cofactor c) { return static_cast<mpdword>(static_cast<std::int64_t>(c)); };
    if (internals.ratio_exact) {
        if (v == 0) return -1;
        q = quotient(u, v);
    } else {
        // The quotient is certain when both bounds of the leading parts give
        // it. u + A = 0 is u at the top of its range with A = 1: no bound.
        const mpdword ua = u + widen(a), ub = u + widen(b);
        const mpdword vk = v + widen(k), vd = v + widen(d);
        if (vk == 0 || vd == 0 || ua == 0) return -3;
        q = quotient(ua, vk);
        if (q != quotient(ub, vd)) return -3;
    }
    if (too_big_for_batch(static_cast<std::int64_t>(q), d)) return -3;
    const auto step = [q](cofactor& older, cofactor& newer) {
        const cofactor next = static_cast<cofactor>(older - static_cast<std::int64_t>(q) * newer);
        older = newer;
        newer = next;
    };
    step(a, k);
    step(b, d);
    internals.ratio_a = a;
    internals.ratio_b = b;
    internals.ratio_k = k;
    internals.ratio_d = d;
    internals.ratio_u = static_cast<std::int64_t>(v);
    internals.ratio_v = static_cast<std::int64_t>(u - q * v);
    return static_cast<std::int16_t>(q);
}

}  // namespace

// Lehmer's method on a = scratch5 and b = scratch6 (positive integers, which it
// consumes): partial quotients come from leading parts of two words and
// word-sized cofactors while the two quotient estimates agree; the numbers are
// brought up to date once per batch, or divided in full when a batch cannot
// make a single step. Uses scratch0, scratch5 to scratch7.
std::int16_t gen_ratio(bignum p, std::int16_t i) {
    bignum a = internals.scratch5, b = internals.scratch6;
    if (i == 0) {
        internals.ratio_index = -1;
        internals.ratio_batch = 0;
        internals.ratio_exact = 0;
        if (numcmp(b, a) > 0) {
            exchange(a, b);  // expand the reciprocal
            return ratio_result(0);
        }
    } else if (i == internals.ratio_index || internals.ratio_result < 0) {
        return internals.ratio_result;
    }
    internals.ratio_index = i;
    for (;;) {
        if (!internals.ratio_batch) {
            if (b[0] == 0) return ratio_result(-1);
            const int n = intlen(a);
            internals.ratio_batch = 1;
            internals.ratio_a = 1;
            internals.ratio_b = 0;
            internals.ratio_k = 0;
            internals.ratio_d = 1;
            if (n == 1) {
                internals.ratio_exact = 1;
                internals.ratio_u = a[1];
                internals.ratio_v = b[1];
            } else {
                leading_parts(a, b, n);
            }
        }
        const std::int16_t q = lehmer_step();
        if (q != -3) return ratio_result(q);

        // End of the batch.
        internals.ratio_batch = 0;
        size_check_off wide;
        if (internals.ratio_b == 0) {
            // Not a single step: divide in full; the quotient goes into p. A
            // quotient sure to be too long is a failure without dividing: a
            // double-length a may be longer than divide takes.
            if (intlen(a) - intlen(b) > lib.max_words) return ratio_result(-2);
            divide(a, b, internals.scratch7);
            if (lib.err_code != 0 || numwords(internals.scratch7) > lib.max_words) return ratio_result(-2);
            exchange(a, b);
            numcopy(internals.scratch7, p);
            return ratio_result(numint(p));
        }
        combine(a, static_cast<cofactor>(internals.ratio_a), b, static_cast<cofactor>(internals.ratio_b),
                internals.scratch0);
        combine(a, static_cast<cofactor>(internals.ratio_k), b, static_cast<cofactor>(internals.ratio_d), b);
        numcopy(internals.scratch0, a);
    }
}

namespace {

// p = w, a whole non-negative double, exactly; false when it takes more than
// max_words words. w = m 2^e with m below 2^(mantissa bits) is built from m, then doubled
// in steps below the base, in scratch0 (free while build asks a generator).
// Dividing the float by a base that is no power of two would round.
bool set_whole(double w, bignum p) {
    int exponent = 0;
    const double fraction = std::frexp(w, &exponent);
    int doublings = exponent > double_mantissa_bits ? exponent - double_mantissa_bits : 0;
    std::uint64_t m = static_cast<std::uint64_t>(doublings > 0 ? std::ldexp(fraction, double_mantissa_bits) : w);
    const std::uint64_t base = internal_base_value();
    bignum t = internals.scratch0;
    numzero(t);
    int k = 0;
    for (; m != 0; m /= base) t[++k] = static_cast<mpword>(m % base);
    t[0] = static_cast<mpword>(k);
    const int step = lib.word_bits - 1;
    size_check_off wide;
    while (doublings > 0 && numwords(t) <= lib.max_words) {
        const int c = std::min(doublings, step);
        wordmul(t, static_cast<mpword>(mpword{1} << c), t);
        doublings -= c;
    }
    if (numwords(t) > lib.max_words) return false;
    numcopy(t, p);
    return true;
}

std::int16_t double_result(std::int16_t r) {
    internals.double_result = r;
    return r;
}

}  // namespace

// The expansion of gen_value, a double, by repeated integer part and
// reciprocal in double arithmetic: it ends when a fractional part is 0.
std::int16_t gen_double(bignum p, std::int16_t i) {
    if (i == 0) {
        internals.double_index = -1;
        if (internals.gen_value < 1) {
            internals.gen_value = 1 / internals.gen_value;
            return double_result(0);
        }
    } else if (internals.double_result < 0 || i == internals.double_index) {
        return internals.double_result;
    }
    internals.double_index = i;
    if (internals.gen_value == 0) return double_result(-1);
    // Not a number, or the reciprocal of a value too small: no expansion.
    if (!std::isfinite(internals.gen_value)) return double_result(-2);
    const double whole = std::trunc(internals.gen_value);
    internals.gen_value -= whole;
    if (!set_whole(whole, p)) return double_result(-2);
    if (internals.gen_value > 0) internals.gen_value = 1 / internals.gen_value;
    return double_result(numint(p));
}

namespace {

// A quotient of a constant's expansion as a generator hands it out: itself,
// or size_limit with the quotient in p.
std::int16_t hand_out(std::int32_t q, bignum p) {
    if (q < lib.size_limit) return static_cast<std::int16_t>(q);
    longset(q, p);
    return lib.size_limit;
}

}  // namespace

// e = [2; 1, 2, 1, 1, 4, 1, 1, 6, ...]
std::int16_t gen_e(bignum p, std::int16_t i) {
    if (i == 0) return 2;
    return hand_out(i % 3 == 2 ? 2 * (i / 3) + 2 : 1, p);
}

// tan 1 = [1; 1, 1, 3, 1, 5, 1, 7, ...]
std::int16_t gen_tan1(bignum p, std::int16_t i) { return hand_out(i % 2 == 1 ? i : 1, p); }

// The periodic expansion of the square root of N = r0^2 + rest (not a square,
// r0 below 16384): with U = r0 + m and V = d in the usual recurrence
// m' = d a - m, d' = (N - m'^2) / d, every value stays below 2 sqrt(N).
std::int16_t gen_sqrt(bignum p, std::int16_t i) {
    const int twice_root = 2 * lib.sqrt_r0;
    if (i == 0) {
        internals.sqrt_u = internals.sqrt_u_prev = static_cast<std::int16_t>(twice_root);
        internals.sqrt_v = 1;
        internals.sqrt_v_prev = lib.sqrt_rest;
        internals.sqrt_quotient = lib.sqrt_r0;
        internals.sqrt_index = 0;
    } else if (i != internals.sqrt_index && internals.sqrt_quotient >= 0) {
        const int v = internals.sqrt_v;
        internals.sqrt_v = static_cast<std::int16_t>(
            (internals.sqrt_u_prev - internals.sqrt_u) * internals.sqrt_quotient + internals.sqrt_v_prev);
        internals.sqrt_v_prev = static_cast<std::int16_t>(v);
        internals.sqrt_index = i;
        if (internals.sqrt_v == 0) return internals.sqrt_quotient = -1;  // N was a square: the root is r0
        internals.sqrt_quotient = static_cast<std::int16_t>(internals.sqrt_u / internals.sqrt_v);
        internals.sqrt_u_prev = internals.sqrt_u;
        internals.sqrt_u = static_cast<std::int16_t>(twice_root - internals.sqrt_u % internals.sqrt_v);
    }
    if (internals.sqrt_quotient < lib.size_limit) return internals.sqrt_quotient;
    intset(internals.sqrt_quotient, p);
    return lib.size_limit;
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

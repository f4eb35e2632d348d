// Word kernels of modular arithmetic in the full base: Montgomery products for
// odd moduli and the reduction of a number one word longer than the modulus.
#include "numtheory.h"

#include <bit>
#include <cstring>

namespace korvex {

namespace {

constexpr full_arith full{};

// -1/m0 mod B by Newton's iteration; each step doubles the correct low bits.
mpword negated_inverse(mpword m0) {
    assert(m0 & 1);
    std::uint64_t inverse = m0;  // right to 3 bits for odd m0
    for (int bits = 3; bits < word_size_bits; bits *= 2) inverse *= 2 - std::uint64_t{m0} * inverse;
    return static_cast<mpword>(0 - inverse);
}

// w[0..2n) = x^2: cross products once, doubled, then the squares added.
void square_words(mpword* w, const mpword* x, int n) {
    std::memset(w, 0, sizeof(mpword) * static_cast<std::size_t>(2 * n));
    for (int i = 0; i + 1 < n; ++i) w[i + n] = addmul_1(full, w + 2 * i + 1, x + i + 1, n - i - 1, x[i]);
    w[2 * n - 1] = add_n(full, w, w, w, 2 * n - 1);
    mpword carry = 0;
    for (int i = 0; i < n; ++i) {
        mpword high = carry;
        w[2 * i] = full.muladd(x[i], x[i], w[2 * i], high);
        carry = 0;
        w[2 * i + 1] = full.addc(w[2 * i + 1], high, carry);
    }
}

// Divides t[0..2n] by R modulo m: clears the low n words one at a time by
// adding multiples of m, then leaves the result (below m) in r.
void redc(const montgomery& ctx, mpword* r, mpword* t) {
    const int n = ctx.n;
    mpword top = 0;
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<mpword>(t[i] * static_cast<mpdword>(ctx.inv));
        const mpword carry = addmul_1(full, t + i, ctx.m, n, u);
        mpword high = top;
        t[i + n] = full.addc(t[i + n], carry, high);
        top = high;
    }
    // t[n..2n) + top*R is below 2m: one subtraction at most.
    bool at_least_m = top != 0;
    if (!at_least_m) {
        int i = n - 1;
        while (i >= 0 && t[n + i] == ctx.m[i]) --i;
        at_least_m = i < 0 || t[n + i] > ctx.m[i];
    }
    if (at_least_m)
        sub_n(full, r, t + n, ctx.m, n);
    else
        std::memmove(r, t + n, sizeof(mpword) * static_cast<std::size_t>(n));
}

}  // namespace

montgomery montgomery_setup(bignum m, mpword* work) {
    return montgomery{m + 1, intlen(m), negated_inverse(m[1]), work};
}

void montgomery_mul(const montgomery& ctx, mpword* r, const mpword* a, const mpword* b) {
    const int n = ctx.n;
    mpword* t = ctx.work;
    if (a == b) {
        square_words(t, a, n);
    } else {
        t[n] = mul_1(full, t, b, n, a[0]);
        for (int i = 1; i < n; ++i) t[i + n] = addmul_1(full, t + i, b, n, a[i]);
    }
    t[2 * n] = 0;
    redc(ctx, r, t);
}

void montgomery_reduce(const montgomery& ctx, mpword* r, const mpword* a) {
    const int n = ctx.n;
    std::memcpy(ctx.work, a, sizeof(mpword) * static_cast<std::size_t>(n));
    std::memset(ctx.work + n, 0, sizeof(mpword) * static_cast<std::size_t>(n + 1));
    redc(ctx, r, ctx.work);
}

void montgomery_mul_word(const montgomery& ctx, mpword* r, mpword a) {
    mpword* t = ctx.work;
    t[ctx.n] = mul_1(full, t, r, ctx.n, a);
    reduce_by_one_word(t, ctx.m, ctx.n);
    std::memcpy(r, t, sizeof(mpword) * static_cast<std::size_t>(ctx.n));
}

void reduce_by_one_word(mpword* t, const mpword* m, int n) {
    // Estimate the one quotient word from the top words of t and m as they
    // would be after shifting m up until its top bit is set.
    const int s = std::countl_zero(m[n - 1]);
    auto at = [](const mpword* p, int i) -> mpword { return i >= 0 ? p[i] : 0; };
    auto shifted = [s](mpword hi, mpword lo) -> mpword {
        return s == 0 ? hi : static_cast<mpword>((hi << s) | (lo >> (word_size_bits - s)));
    };
    const mpword v1 = shifted(m[n - 1], at(m, n - 2)), v2 = shifted(at(m, n - 2), at(m, n - 3));
    const mpword u2 = shifted(t[n], t[n - 1]), u1 = shifted(t[n - 1], at(t, n - 2)), u0 = shifted(at(t, n - 2), at(t, n - 3));
    constexpr mpdword base = full_arith::base();
    mpword qhat;
    mpdword rhat;
    if (u2 == v1) {
        qhat = full_arith::top_digit();
        rhat = mpdword{u1} + v1;
    } else {
        mpword r;
        qhat = dworddiv(u2, u1, v1, r);
        rhat = r;
    }
    while (rhat < base && mpdword{qhat} * v2 > rhat * base + u0) {
        --qhat;
        rhat += v1;
    }
    // The estimate is now exact or one too large.
    const mpword high = submul_1(full, t, m, n, qhat);
    if (t[n] < high) add_n(full, t, t, m, n);
    t[n] = 0;
}

}  // namespace korvex

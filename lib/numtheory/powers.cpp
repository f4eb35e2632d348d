// Integer powers: plain, modular with a small exponent, with a small base and
// with a big exponent.
//
// The modular powers of an odd modulus in the full base (every modulus the
// programs use) run in Montgomery form on raw words; any other modulus or base
// takes the general path over `mad` with the modulus normalised. Both paths give
// the same result: |x|^y mod |m| with the sign of x^y (the remainder of the
// power, as `divide` gives remainders).
#include "numtheory.h"

#include <cstring>

namespace korvex {

namespace {

bool montgomery_applies(bignum m) { return lib.word_base == 0 && (m[1] & 1) != 0; }

// Lends scratch0 to the Montgomery kernels as raw words and gives it back as
// a clean zero, since other routines rely on the words above a length being 0.
class montgomery_workspace {
public:
    explicit montgomery_workspace(bignum m) : ctx_(montgomery_setup(m, lib.scratch0 + 1)) {}
    ~montgomery_workspace() {
        std::memset(lib.scratch0, 0, sizeof(mpword) * static_cast<std::size_t>(2 * ctx_.n + 2));
    }
    montgomery_workspace(const montgomery_workspace&) = delete;
    montgomery_workspace& operator=(const montgomery_workspace&) = delete;
    const montgomery& ctx() const { return ctx_; }

private:
    montgomery ctx_;
};

// w = R mod m, the Montgomery form of 1: B^n - m reduced by m.
void montgomery_one(bignum m, bignum w) {
    const int n = intlen(m);
    numzero(w);
    mpword borrow = 0;
    for (int i = 1; i <= n; ++i) w[i] = full_arith::subb(0, m[i], borrow);
    set_length(w, n, false);
    trimlen(w);
    divide(w, m, m);
}

// Gives an n-word result of the Montgomery kernels its length word and sign.
void finish_words(bignum w, int n, bool negative) {
    set_length(w, n, false);
    trimlen(w);
    if (negative && w[0] != 0) w[0] |= lib.sign_bit;
}

// Undoes the normalisation of m and reduces w by the original modulus.
void denormalise(bignum m, mpword factor, bignum w) {
    if (factor == 1) return;
    worddiv(m, factor, m);
    divide(w, m, m);
}

// w = b^e mod m from the lowest bit up, for 0 <= b < m odd, e > 0 in scratch1
// (left as it is); b is used up.
void montgomery_power(bignum b, bignum e, bignum m, bignum w) {
    montgomery_one(m, w);
    mad(b, w, b, m, m, b);
    if (lib.err_code != 0) return;
    const montgomery_workspace workspace(m);
    const montgomery& ctx = workspace.ctx();
    const int bits = log2(e);
    for (int j = 0; j < bits; ++j) {
        if (bittest(e, static_cast<std::int16_t>(j))) montgomery_mul(ctx, w + 1, w + 1, b + 1);
        if (j + 1 < bits) montgomery_mul(ctx, b + 1, b + 1, b + 1);
    }
    montgomery_reduce(ctx, w + 1, w + 1);
    finish_words(w, ctx.n, false);
    finish_words(b, ctx.n, false);
}

// The same by halving e (any base), with `mad` by the normalised modulus; e
// is used up.
void general_power(bignum b, bignum e, bignum m, bignum w) {
    const mpword factor = normalise(m, m);
    while (lib.err_code == 0) {
        if (worddiv(e, 2, e) != 0) mad(w, b, w, m, m, w);
        if (e[0] == 0) break;
        mad(b, b, b, m, m, b);
    }
    denormalise(m, factor, w);
}

// w = |a|^e mod m from the top bit down for an odd m in the full base: each
// step squares and at most multiplies by the small base.
void montgomery_small_base_power(mpword a, bignum e, bignum m, bignum w) {
    montgomery_one(m, w);
    if (lib.err_code != 0) return;
    const montgomery_workspace workspace(m);
    const montgomery& ctx = workspace.ctx();
    montgomery_mul_word(ctx, w + 1, a);
    for (int j = log2(e) - 2; j >= 0; --j) {
        montgomery_mul(ctx, w + 1, w + 1, w + 1);
        if (bittest(e, static_cast<std::int16_t>(j))) montgomery_mul_word(ctx, w + 1, a);
    }
    montgomery_reduce(ctx, w + 1, w + 1);
    finish_words(w, ctx.n, false);
}

// The same in any base or for any modulus. The bits are wanted from the top
// down, which halving cannot give, so e is first rebuilt in w with its bits
// reversed under a leading 1 that marks where they end; halving that copy then
// yields the bits of e from the top. e is used up.
void general_small_base_power(mpword a, bignum e, bignum m, bignum w) {
    intset(1, w);
    while (e[0] != 0 && lib.err_code == 0) {
        const mpword bit = worddiv(e, 2, e);
        wordmul(w, 2, w);
        if (bit != 0) incr(w, 1, w);
    }
    numcopy(w, e);
    // The small base as a number of its own, for `mad`: at most two digits.
    mpword small[4] = {};
    longset(a, small);
    const mpword factor = normalise(m, m);
    intset(1, w);
    while (intlen(e) > 1 || e[1] > 1) {
        if (lib.err_code != 0) return;
        const mpword bit = worddiv(e, 2, e);
        mad(w, w, w, m, m, w);
        if (bit != 0) mad(w, small, w, m, m, w);
    }
    denormalise(m, factor, w);
}

}  // namespace

void power(bignum x, std::int16_t n, bignum m, bignum w) {
    if (lib.err_code != 0) return;
    bignum b = lib.scratch5;
    numcopy(x, b);
    if (b[0] == 0) {
        numzero(w);
        return;
    }
    intset(1, w);
    if (n == 0) return;
    traced routine(TRACE_POWER);
    if (n < 0) {
        liberror(ERR_NEGATIVE_POWER);
        return;
    }
    if (m == w) {
        for (int e = n; lib.err_code == 0;) {
            if (e & 1) multiply(w, b, w);
            e >>= 1;
            if (e == 0) break;
            multiply(b, b, b);
        }
        return;
    }
    divide(b, m, m);
    const mpword factor = normalise(m, m);
    for (int e = n; lib.err_code == 0;) {
        if (e & 1) mad(w, b, w, m, m, w);
        e >>= 1;
        if (e == 0) break;
        mad(b, b, b, m, m, b);
    }
    denormalise(m, factor, w);
}

void powltr(std::int16_t a, bignum x, bignum m, bignum w) {
    if (lib.err_code != 0) return;
    bignum e = lib.scratch1;
    numcopy(x, e);
    if (a == 0) {
        numzero(w);
        return;
    }
    intset(1, w);
    if (e[0] == 0) return;
    traced routine(TRACE_POWLTR);
    if (is_negative(e)) liberror(ERR_NEGATIVE_POWER);
    if (w == m) liberror(ERR_SAME_NUMBER);
    if (m[0] == 0) liberror(ERR_DIVIDE_BY_ZERO);
    if (lib.err_code != 0) return;
    const bool negative = a < 0 && is_odd(e);
    const auto magnitude = static_cast<mpword>(a < 0 ? -a : a);
    if (montgomery_applies(m))
        montgomery_small_base_power(magnitude, e, m, w);
    else
        general_small_base_power(magnitude, e, m, w);
    if (negative && w[0] != 0) w[0] |= lib.sign_bit;
}

void powmod(bignum x, bignum y, bignum m, bignum w) {
    if (lib.err_code != 0) return;
    bignum e = lib.scratch1, b = lib.scratch2;
    numcopy(y, e);
    numcopy(x, b);
    if (b[0] == 0) {
        numzero(w);
        return;
    }
    intset(1, w);
    if (e[0] == 0) return;
    traced routine(TRACE_POWMOD);
    if (is_negative(e)) liberror(ERR_NEGATIVE_POWER);
    if (w == m) liberror(ERR_SAME_NUMBER);
    if (lib.err_code != 0) return;
    const bool negative = is_negative(b) && is_odd(e);
    b[0] &= lib.length_mask;
    divide(b, m, m);
    if (lib.err_code != 0) return;
    if (montgomery_applies(m))
        montgomery_power(b, e, m, w);
    else
        general_power(b, e, m, w);
    if (negative && w[0] != 0) w[0] |= lib.sign_bit;
}

}  // namespace korvex

// Montgomery arithmetic on 64-bit limbs: in the full base a number's digit
// words are, byte for byte, a little-endian binary integer, so the modular
// products of the powers run on limbs with a 128-bit accumulator, and every
// reduction is multiply-adds without division.
#include "numtheory.h"

#include <bit>
#include <cstring>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// -1/m0 modulo the limb range.
limb negated_inverse(limb m0) {
    assert(m0 & 1);
    return 0 - inverse_mod_2k(m0);
}

}  // namespace

bool montgomery::applies(bignum m) {
    return limbs_available && lib.word_base == 0 && (m[1] & 1) != 0 && internals.limb_scratch != nullptr;
}

montgomery::montgomery(bignum m) : words_(intlen(m)), n_((words_ * word_size_bits + limb_bits - 1) / limb_bits) {
    assert(applies(m));
    // The limb workspace holds at least four double-length numbers: the
    // modulus, two values and a double-length product fit with room to spare.
    limb* space = limb_space(0);
    m_ = space;
    values_ = space + n_;
    t_ = space + 3 * n_;
    load(m_, m);
    inverse_ = negated_inverse(m_[0]);
}

limb* montgomery::value(int i) const { return values_ + i * n_; }

void montgomery::load(limb* r, bignum x) const {
    assert(intlen(x) <= words_);
    std::memset(r, 0, sizeof(limb) * static_cast<std::size_t>(n_));
    std::memcpy(r, x + 1, sizeof(mpword) * static_cast<std::size_t>(intlen(x)));
}

void montgomery::store(bignum x, const limb* r) const {
    // r < m, so it fits the modulus's words; x's words above them are zero.
    std::memcpy(x + 1, r, sizeof(mpword) * static_cast<std::size_t>(words_));
    set_length(x, words_, false);
    trimlen(x);
}

void montgomery::mul(limb* r, const limb* a, const limb* b) const {
    if (a == b)
        square_rows(t_, a, n_);
    else
        multiply_rows(t_, a, n_, b, n_);
    redc(r);
}

void montgomery::reduce(limb* r) const {
    std::memcpy(t_, r, sizeof(limb) * static_cast<std::size_t>(n_));
    std::memset(t_ + n_, 0, sizeof(limb) * static_cast<std::size_t>(n_));
    redc(r);
}

// r = t/R mod m for t = t_[0..2n) below m*R: each step adds the multiple of m
// that clears the lowest limb, then the top half is below 2m.
void montgomery::redc(limb* r) const {
    limb top = 0;
    for (int i = 0; i < n_; ++i) {
        const limb carry = addmul_row(t_ + i, m_, n_, t_[i] * inverse_);
        const dlimb s = static_cast<dlimb>(t_[i + n_]) + carry + top;
        t_[i + n_] = static_cast<limb>(s);
        top = static_cast<limb>(s >> limb_bits);
    }
    limb* high = t_ + n_;
    bool at_least_m = top != 0;
    if (!at_least_m) {
        int i = n_ - 1;
        while (i >= 0 && high[i] == m_[i]) --i;
        at_least_m = i < 0 || high[i] > m_[i];
    }
    if (at_least_m)
        sub_rows(r, high, m_, n_);
    else
        std::memcpy(r, high, sizeof(limb) * static_cast<std::size_t>(n_));
}

void montgomery::lift(limb* r) const {
    const int gap = n_ * limb_bits - words_ * word_size_bits;
    if (gap != 0) mul_word(r, limb{1} << gap);
}

void montgomery::mul_word(limb* r, limb a) const {
    // t = r*a has one limb more than m and is below m*2^64: one quotient limb,
    // estimated from the top limbs of t and m shifted until m's top bit is set.
    limb* t = t_;
    std::memset(t, 0, sizeof(limb) * static_cast<std::size_t>(n_));
    t[n_] = addmul_row(t, r, n_, a);
    const int s = std::countl_zero(m_[n_ - 1]);
    auto at = [](const limb* p, int i) -> limb { return i >= 0 ? p[i] : 0; };
    auto shifted = [s](limb hi, limb lo) -> limb { return s == 0 ? hi : (hi << s) | (lo >> (limb_bits - s)); };
    const limb v1 = shifted(m_[n_ - 1], at(m_, n_ - 2)), v2 = shifted(at(m_, n_ - 2), at(m_, n_ - 3));
    const limb u2 = shifted(t[n_], t[n_ - 1]), u1 = shifted(t[n_ - 1], at(t, n_ - 2)),
               u0 = shifted(at(t, n_ - 2), at(t, n_ - 3));
    const dlimb top = (static_cast<dlimb>(u2) << limb_bits) | u1;
    dlimb qhat = top / v1, rhat = top % v1;
    while ((qhat >> limb_bits) != 0 || qhat * v2 > ((rhat << limb_bits) | u0)) {
        --qhat;
        rhat += v1;
        if ((rhat >> limb_bits) != 0) break;
    }
    // The estimate is now exact or one too large.
    const limb high = submul_row(t, m_, n_, static_cast<limb>(qhat));
    if (t[n_] < high) add_rows(t, t, m_, n_);
    std::memcpy(r, t, sizeof(limb) * static_cast<std::size_t>(n_));
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

// flop in the full base on 64-bit limbs: the parts of x and y are read where
// they lie, the cross products and their sums are formed on limbs, and a
// result that comes out exact is reduced and packed, or one to be rounded
// walked, without leaving them. Only the quotients that round treats
// specially (a zero or unit denominator, equal parts) go to the workspace
// numbers and round itself. Every result is the general one.
#include "flash.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// A part of a flash operand: its magnitude's words where they lie.
struct word_part {
    const mpword* words;
    int count;
};

constexpr mpword one_word = 1;

// The numerator and denominator of a flash number or integer, as ftop and
// fbottom give them (a numerator stored in no words is 1, an integer's
// denominator 1).
void parts_of(bignum x, word_part& num, word_part& den) {
    const int n = intlen(x);
    const int m = static_cast<int>(((x[0] & lib.length_mask) >> lib.den_shift) & lib.part_mask);
    if (m == 0) {
        num = {x + 1, n};
        den = {&one_word, 1};
    } else {
        num = n == 0 ? word_part{&one_word, 1} : word_part{x + 1, n};
        den = {x + 1 + n, m};
    }
}

// The words of a part into limbs, with a zero limb above. Each limb is put
// together in a register and stored whole: limbs written word by word and
// read back at once would wait on the partial stores. A part whose top words
// are zero keeps them (term trims its product).
limb_part load(limb* to, const word_part& p) {
    constexpr int per_limb = limb_bits / word_size_bits;
    const int whole = p.count / per_limb, count = limbs_for_words(p.count);
    for (int i = 0; i < whole; ++i) std::memcpy(to + i, p.words + i * per_limb, sizeof(limb));
    if (count > whole) {
        limb top = 0;
        for (int j = whole * per_limb; j < p.count; ++j)
            top |= static_cast<limb>(p.words[j]) << (word_size_bits * (j % per_limb));
        to[whole] = top;
    }
    to[count] = 0;
    return {to, count};
}

// A signed value in limbs.
struct signed_part {
    limb_part magnitude;
    bool negative;
};

// r[0..4) = a b for parts of two limbs each: four machine products, each
// added with its carry as it is formed (a product plus two limbs fits in two
// limbs), which keeps every sum in registers.
void multiply_two_limbs(limb* r, const limb_part& a, const limb_part& b) {
    const limb a0 = a.limbs[0], a1 = a.limbs[1], b0 = b.limbs[0], b1 = b.limbs[1];
    dlimb t = static_cast<dlimb>(a0) * b0;
    r[0] = static_cast<limb>(t);
    t = static_cast<dlimb>(a0) * b1 + static_cast<limb>(t >> limb_bits);
    const auto row_middle = static_cast<limb>(t), row_top = static_cast<limb>(t >> limb_bits);
    t = static_cast<dlimb>(a1) * b0 + row_middle;
    r[1] = static_cast<limb>(t);
    t = static_cast<dlimb>(a1) * b1 + row_top + static_cast<limb>(t >> limb_bits);
    r[2] = static_cast<limb>(t);
    r[3] = static_cast<limb>(t >> limb_bits);
}

// r = |m| a b, with the sign of the term: a and b's signs and m's.
signed_part term(limb* r, const limb_part& a, const limb_part& b, bool negative, std::int16_t m) {
    if (a.count == 0 || b.count == 0) return {{r, 0}, false};
    if (a.count == 2 && b.count == 2 && (m == 1 || m == -1)) {
        multiply_two_limbs(r, a, b);
        return {{r, trimmed(r, 4)}, negative != (m < 0)};
    }
    if (a.count <= b.count)
        multiply_rows(r, a.limbs, a.count, b.limbs, b.count);
    else
        multiply_rows(r, b.limbs, b.count, a.limbs, a.count);
    int n = a.count + b.count;
    const limb scale = static_cast<limb>(m < 0 ? -static_cast<int>(m) : m);
    if (scale != 1) {
        limb carry = 0;
        for (int i = 0; i < n; ++i) {
            const dlimb t = static_cast<dlimb>(r[i]) * scale + carry;
            r[i] = static_cast<limb>(t);
            carry = static_cast<limb>(t >> limb_bits);
        }
        r[n++] = carry;
    }
    return {{r, trimmed(r, n)}, negative != (m < 0)};
}

// s = s + t (signed); s's array has room for a limb above both.
void accumulate(signed_part& s, const signed_part& t) {
    limb* r = s.magnitude.limbs;
    const int ns = s.magnitude.count, nt = t.magnitude.count;
    if (nt == 0) return;
    const limb* tl = t.magnitude.limbs;
    if (ns == 0) {
        copy_limbs(r, tl, nt);
        s = {{r, nt}, t.negative};
        return;
    }
    if (s.negative == t.negative) {
        const int n = std::max(ns, nt);
        limb carry = add_rows(r, r, tl, std::min(ns, nt));
        for (int i = std::min(ns, nt); i < n; ++i) {
            const dlimb v = static_cast<dlimb>(i < nt ? tl[i] : 0) + (i < ns ? r[i] : 0) + carry;
            r[i] = static_cast<limb>(v);
            carry = static_cast<limb>(v >> limb_bits);
        }
        r[n] = carry;
        s.magnitude.count = trimmed(r, n + 1);
        return;
    }
    // Opposite signs: the larger magnitude less the smaller, with its sign.
    bool t_larger = nt > ns;
    if (nt == ns) {
        int i = ns - 1;
        while (i >= 0 && r[i] == tl[i]) --i;
        t_larger = i >= 0 && tl[i] > r[i];
    }
    const limb* big = t_larger ? tl : r;
    const limb* small = t_larger ? r : tl;
    const int nb = std::max(ns, nt), nsm = std::min(ns, nt);
    limb borrow = sub_rows(r, big, small, nsm);
    for (int i = nsm; i < nb; ++i) {
        const limb v = big[i];
        r[i] = static_cast<limb>(v - borrow);
        borrow = v < borrow;
    }
    s.magnitude.count = trimmed(r, nb);
    if (t_larger) s.negative = t.negative;
}

// Words of a part, as numwords counts them.
int words_of(const word_part& p) { return p.count; }

bool is_one(const limb_part& p) { return p.count == 1 && p.limbs[0] == 1; }

// Compared from the top, where unequal parts nearly always differ at once.
bool same(const limb_part& a, const limb_part& b) { return compare_limbs(a.limbs, a.count, b.limbs, b.count) == 0; }

// x = the signed value s, as a double-length workspace number.
void store(bignum x, const signed_part& s) {
    store_magnitude(x, s.magnitude.limbs, s.magnitude.count, 2 * lib.max_words + 1);
    if (x[0] != 0 && s.negative) x[0] |= lib.sign_bit;
}

}  // namespace

bool limb_flop(bignum x, bignum y, const std::int16_t* op, bignum z) {
    if (!limbs_available || lib.word_base != 0 || lib.trace_print || is_workspace(z)) return false;
    word_part parts[4];  // xn, xd, yn, yd
    parts_of(x, parts[0], parts[1]);
    parts_of(y, parts[2], parts[3]);
    static constexpr int factors[4][2] = {{0, 2}, {0, 3}, {1, 2}, {1, 3}};
    int codes[4];
    for (int t = 0; t < 4; ++t) {
        codes[t] = (op[0] >> (2 * (3 - t))) & 3;
        // The general flop would report an overflow past the double length
        // (a product, its multiple, then the sum): those go its way.
        const int longest = words_of(parts[factors[codes[t]][0]]) + words_of(parts[factors[codes[t]][1]]) + 2;
        if (op[t + 1] != 0 && longest > 2 * lib.max_words + 1) return false;
    }

    limb_part loaded[4];
    for (int i = 0; i < 4; ++i) loaded[i] = load(limb_space(i), parts[i]);
    const bool negative_part[4] = {is_negative(x), false, is_negative(y), false};
    signed_part sums[2] = {{{limb_space(4), 0}, false}, {{limb_space(5), 0}, false}};
    for (int t = 0; t < 4; ++t) {
        if (op[t + 1] == 0) continue;
        const int a = factors[codes[t]][0], b = factors[codes[t]][1];
        accumulate(sums[t / 2],
                   term(limb_space(6), loaded[a], loaded[b], negative_part[a] != negative_part[b], op[t + 1]));
    }

    signed_part& num = sums[0];
    signed_part& den = sums[1];
    if (num.magnitude.count == 0) {
        numzero(z);
        return true;
    }
    if (den.magnitude.count == 0 || is_one(den.magnitude) || same(num.magnitude, den.magnitude)) {
        store(internals.scratch5, num);
        store(internals.scratch6, den);
        round(internals.scratch5, internals.scratch6, z);
        return true;
    }
    traced rounding(TRACE_ROUND);
    const bool negative = num.negative != den.negative;
    if (!exact_limbs(num.magnitude, den.magnitude, negative, z)) walk_limbs(num.magnitude, den.magnitude, negative, z);
    return true;
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

// The short path of round for results that come out exact: reduce the
// quotient by its greatest common divisor and pack it, instead of walking its
// continued fraction. The walk ends on the same reduced fraction whenever that
// is sure to fit: at full precision whenever its parts fit max_words words
// together, and at a lowered one while they stay two words below the walk's
// length limit, where neither the near-limit batches nor the end game can stop
// it early. Everything else, and every non-full base, still takes the walk.
#include "flash.h"

#include "../core/limbs.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// Most words the parts of a result may take together for the walk to be
// sure to end on it (see above).
int sure_words() { return lib.work_words == lib.max_words ? lib.max_words : lib.work_words - 1; }

// Words (in the full base) of a number of at least `bits` bits, never below 1:
// the parts of a fraction count a word even when they are 1.
int words_at_least(int bits) { return bits <= 1 ? 1 : (bits + word_size_bits - 1) / word_size_bits; }

// The gcd of a >= b may give up once the larger remainder r is below
// 2^give_up_bits. The cofactors of the Euclidean steps then bound the reduced
// parts: a/g > a/(2r) and b/g > b/(2r), so a/g has at least bits(a) - bits(r) - 1
// bits and b/g likewise. The least bits(r) for which the parts could still fit
// `words` words, found by bisection (the bound grows as r shrinks).
int give_up_bits(int a_bits, int b_bits, int words) {
    const auto could_fit = [&](int r_bits) {
        return words_at_least(a_bits - r_bits - 1) + words_at_least(b_bits - r_bits - 1) <= words;
    };
    int low = 0, high = a_bits + 1;  // could_fit(high) holds: both bounds are 1 word
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (could_fit(mid))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// x = x / g exactly, the quotient into q (room for x's limbs and one more).
void divide_exactly(limb_part& x, limb* g, int g_count, limb* q) {
    std::memset(q, 0, sizeof(limb) * static_cast<std::size_t>(x.count + 1));
    divide_limbs(x.limbs, x.count, g, g_count, q);
    x.limbs = q;
    x.count = trimmed(q, x.count);
}

// x = x / g for a part of one limb, the quotient into q as divide_exactly
// leaves it.
void divide_limb_exactly(limb_part& x, limb g, limb* q) {
    q[0] = x.limbs[0] / g;
    q[1] = 0;
    x.limbs = q;
}

// exact_limbs for parts of one limb each: the gcd and the divisions in
// machine words.
bool exact_in_limbs(limb_part& num, limb_part& den, bool negative, bignum z, int words) {
    const limb g = gcd_of_limbs(num.limbs[0], den.limbs[0]);
    if (g != 1) {
        divide_limb_exactly(num, g, limb_space(6));
        divide_limb_exactly(den, g, limb_space(7));
    }
    if (limb_words(num.limbs, 1) + limb_words(den.limbs, 1) > words) return false;
    pack_limbs(num, den, negative, z);
    return true;
}

}  // namespace

bool exact_limbs(limb_part& num, limb_part& den, bool negative, bignum z) {
    if (!limbs_available || lib.word_base != 0 || lib.trace_print) return false;
    const int words = sure_words();
    const int num_words = limb_words(num.limbs, num.count), den_words = limb_words(den.limbs, den.count);
    // A reduced result that fits is rarely more than half as long again
    // unreduced (the gcd of reduced operands' parts is small); beyond that
    // the gcd is not tried and the walk finds whatever common factor there is.
    if (num_words + den_words > words + words / 2) return false;
    if (num.count == 1 && den.count == 1) return exact_in_limbs(num, den, negative, z, words);
    const bool num_larger = compare_limbs(num.limbs, num.count, den.limbs, den.count) > 0;
    const limb_part& larger = num_larger ? num : den;
    const limb_part& smaller = num_larger ? den : num;
    limb* g = copy_limbs(limb_space(0), larger.limbs, larger.count);
    limb* b = copy_limbs(limb_space(1), smaller.limbs, smaller.count);
    const int limit =
        give_up_bits(limb_bit_length(larger.limbs, larger.count), limb_bit_length(smaller.limbs, smaller.count), words);
    const int g_count = limb_gcd(g, larger.count, b, smaller.count, limb_space(2), limb_space(3), limit);
    if (g_count == 0) return false;
    if (g_count > 1 || g[0] != 1) {
        // The walk of the reduced fraction gives what the walk of num/den would.
        divide_exactly(num, g, g_count, limb_space(6));
        divide_exactly(den, g, g_count, limb_space(7));
    }
    if (limb_words(num.limbs, num.count) + limb_words(den.limbs, den.count) > words) return false;
    pack_limbs(num, den, negative, z);
    return true;
}

bool exact_quotient(bignum num, bignum den, bool negative, bignum z) {
    if (!limbs_available || lib.word_base != 0 || lib.trace_print) return false;
    limb_part n{limb_space(4), 0}, d{limb_space(5), 0};
    n.count = load_magnitude(n.limbs, num);
    d.count = load_magnitude(d.limbs, den);
    n.count = trimmed(n.limbs, n.count);
    d.count = trimmed(d.limbs, d.count);
    if (exact_limbs(n, d, negative, z)) return true;
    // Whatever was learnt of the common factor goes to the walk.
    if (n.limbs != limb_space(4)) {
        store_magnitude(num, n.limbs, n.count, 2 * lib.max_words + 1);
        store_magnitude(den, d.limbs, d.count, 2 * lib.max_words + 1);
    }
    return false;
}

void pack_limbs(const limb_part& num, const limb_part& den, bool negative, bignum z) {
    const int old = numwords(z);
    const int num_words = limb_words(num.limbs, num.count), den_words = limb_words(den.limbs, den.count);
    const bool unit_den = den.count == 1 && den.limbs[0] == 1;
    const int k = !unit_den && num.count == 1 && num.limbs[0] == 1 ? 0 : num_words;
    const int m = unit_den ? 0 : den_words;
    // Whole limbs stored at once and the words left one by one: the parts are
    // a few words, for which a call to memcpy costs more.
    const auto store = [](mpword* to, const limb* from, int words) {
        constexpr int per_limb = limb_bits / word_size_bits;
        const int whole = words / per_limb;
        for (int i = 0; i < whole; ++i) std::memcpy(to + i * per_limb, from + i, sizeof(limb));
        for (int j = whole * per_limb; j < words; ++j)
            to[j] = static_cast<mpword>(from[whole] >> (word_size_bits * (j - whole * per_limb)));
    };
    store(z + 1, num.limbs, k);
    store(z + 1 + k, den.limbs, m);
    if (old > k + m) std::memset(z + 1 + k + m, 0, static_cast<std::size_t>(old - k - m) * sizeof(mpword));
    z[0] = static_cast<mpword>(k | (m << lib.den_shift) | (negative ? lib.sign_bit : 0));
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

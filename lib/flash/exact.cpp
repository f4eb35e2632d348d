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

int bit_length(bignum x) {
    const int n = intlen(x);
    return n == 0 ? 0 : (n - 1) * word_size_bits + std::bit_width(x[n]);
}

// x = x / g, exactly, for g of g_count limbs (g's buffer is shifted and put back).
void divide_exactly(bignum x, limb* g, int g_count) {
    limb* u = limb_space(1);
    limb* q = limb_space(3);
    const int n = load_magnitude(u, x);
    divide_limbs(u, n, g, g_count, q);
    store_magnitude(x, q, n - g_count + 1, intlen(x));
}

}  // namespace

bool exact_quotient(bignum num, bignum den, bool negative, bignum z) {
    if (!limbs_available || lib.word_base != 0 || lib.trace_print) return false;
    const int words = sure_words();
    // A reduced result that fits is rarely more than half as long again
    // unreduced (the gcd of reduced operands' parts is small); beyond that
    // the gcd is not tried and the walk finds whatever common factor there is.
    if (numwords(num) + numwords(den) > words + words / 2) return false;
    const bool num_larger = numcmp(num, den) > 0;
    limb* a = limb_space(0);
    limb* b = limb_space(1);
    const int na = load_magnitude(a, num_larger ? num : den), nb = load_magnitude(b, num_larger ? den : num);
    const int limit = give_up_bits(bit_length(num_larger ? num : den), bit_length(num_larger ? den : num), words);
    const int g_count = limb_gcd(a, na, b, nb, limb_space(2), limb_space(3), limit);
    if (g_count == 0) return false;
    if (g_count > 1 || a[0] != 1) {
        // The walk of the reduced fraction gives what the walk of num/den would.
        divide_exactly(num, a, g_count);
        divide_exactly(den, a, g_count);
    }
    if (numwords(num) + numwords(den) > words) return false;
    {
        // Packed as the walk packs its last convergent, under its name.
        traced as_build(TRACE_BUILD);
        fpack(num, den, z);
    }
    if (negative && lib.err_code == 0) numneg(z, z);
    return true;
}

}  // namespace korvex

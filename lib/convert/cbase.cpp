// Re-expressing a number, integer or flash, from one internal word base in
// another.
#include "radix.h"

#include <cstdint>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// Old words are taken a chunk at a time, as one value below 2^32, so that each
// pass over the new digits does the work of several old words.
constexpr std::uint64_t chunk_limit = std::uint64_t{1} << 32;

// x = x * m + k for a non-negative integer x of `length` words in the base of
// `arith`; m and k are at most 2^32, which keeps every step inside 64 bits.
// Returns false when the result would be longer than `limit` words.
template <class A>
bool muladd_chunk(const A& arith, bignum x, int& length, std::uint64_t m, std::uint64_t k, int limit) {
    const std::uint64_t base = arith.base();
    std::uint64_t carry = k;
    for (int i = 1; i <= length; ++i) {
        const std::uint64_t t = x[i] * m + carry;
        x[i] = static_cast<mpword>(t % base);
        carry = t / base;
    }
    for (; carry != 0; carry /= base) {
        if (length == limit) return false;
        x[++length] = static_cast<mpword>(carry % base);
    }
    return true;
}

// to = the count words at `from`, digits of oldbase (0 = the full base), by
// Horner's rule over chunks of old words from the top down.
void convert_words_horner(const mpword* from, int count, mpword oldbase, bignum to) {
    numzero(to);
    const std::uint64_t old_base = oldbase == 0 ? std::uint64_t{1} << word_size_bits : oldbase;
    int per_chunk = 1;
    for (std::uint64_t p = old_base; p <= chunk_limit / old_base; p *= old_base) ++per_chunk;
    const int limit = word_limit();
    int length = 0;
    const bool fits = in_base([&](auto arith) {
        // The first chunk takes the odd words at the top, the rest are whole.
        for (int high = count; high > 0;) {
            const int size = high == count && count % per_chunk != 0 ? count % per_chunk : per_chunk;
            std::uint64_t multiplier = 1, value = 0;
            for (int i = high; i > high - size; --i) {
                multiplier *= old_base;
                value = value * old_base + from[i - 1];
            }
            if (!muladd_chunk(arith, to, length, multiplier, value, limit)) return false;
            high -= size;
        }
        return true;
    });
    set_length(to, length, false);
    if (!fits) liberror(error_overflow);
}

// to = the count words at `from`, digits of oldbase, in the current word base.
// Between the full base and another the limb kernels do the work.
void convert_words(const mpword* from, int count, mpword oldbase, bignum to) {
    if constexpr (radix_limbs_available) {
        const bool into_full = lib.word_base == 0, from_full = oldbase == 0;
        if (into_full != from_full) {
            const bool fits = into_full ? radix_to_full(from, count, oldbase, to, word_limit())
                                        : full_to_radix(from, count, to, word_limit());
            if (!fits) liberror(error_overflow);
            return;
        }
    }
    convert_words_horner(from, count, oldbase, to);
}

}  // namespace

void cbase(bignum x, mpword oldbase, bignum y) {
    if (lib.err_code != 0) return;
    if (oldbase == lib.word_base) {
        // x may be a double-length number whose parts were each bounded alone:
        // together they must still fit y.
        if (numwords(x) > (isflash(x) ? flash_limit() : word_limit()))
            liberror(error_overflow);
        else
            numcopy(x, y);
        return;
    }
    traced routine(TRACE_CBASE);
    bignum top = internals.scratch6, bottom = internals.scratch7;
    assert(x != top && x != bottom);
    const bool negative = is_negative(x);
    const int n = intlen(x);
    if (!isflash(x)) {
        convert_words(x + 1, n, oldbase, top);
        numcopy(top, y);
    } else {
        // A numerator field of 0 stands for the numerator 1.
        if (n == 0)
            intset(1, top);
        else
            convert_words(x + 1, n, oldbase, top);
        convert_words(x + 1 + n, numwords(x) - n, oldbase, bottom);
        // Each part fits on its own; a result too long for one number is an
        // overflow of the conversion like any other.
        if (lib.err_code == 0 && !ffits(top, bottom, static_cast<std::int16_t>(flash_limit())))
            liberror(error_overflow);
        fpack(top, bottom, y);
    }
    setsign(negative ? -1 : 1, y);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

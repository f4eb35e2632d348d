// Bit length, powers of two, shifts by bits and the test of one bit.
#include "numtheory.h"

namespace korvex::inline KORVEX_WORD_NAMESPACE {

bool pow2_base() { return lib.word_base == lib.word_pow2; }

bool is_odd(bignum x) {
    // In an even or full base every digit weight above the lowest is even, so only the lowest
    // digit decides parity; x[0] != 0 makes zero even.
    if (lib.word_base == 0 || lib.word_base % 2 == 0) return x[0] != 0 && (x[1] & 1);
    // In an odd base every digit weight is odd, so the digits' parities add up.
    mpword parity = 0;
    for (int i = 1; i <= intlen(x); ++i) parity ^= x[i] & 1;
    return parity != 0;
}

// Returns the number of bits in |x|, or 0 for zero or when an error is pending.
std::int16_t log2(bignum x) {
    if (lib.err_code != 0 || x[0] == 0) return 0;
    traced routine(TRACE_LOG2);
    int bits = 0;
    mpword top;
    if (pow2_base()) {
        // Every word below the top one holds exactly word_bits bits.
        bits = (intlen(x) - 1) * lib.word_bits;
        top = x[intlen(x)];
    } else {
        bignum t = internals.scratch0;
        numabs(x, t);
        // Each division by word_pow2 removes word_bits bits until one word is left to count.
        while (intlen(t) > 1) {
            worddiv(t, lib.word_pow2, t);
            bits += lib.word_bits;
        }
        top = t[1];
    }
    // Counts the top word's significant bits: for top = 5 (binary 101) the loop runs three times.
    for (; top != 0; top >>= 1) ++bits;
    return static_cast<std::int16_t>(bits);
}

void exp2(std::int16_t n, bignum x) {
    if (lib.err_code != 0) return;
    intset(1, x);
    if (n == 0) return;
    traced routine(TRACE_EXP2);
    if (n < 0) {
        liberror(error_negative_power);
        return;
    }
    // With word_bits 16 and n = 37, words = 2 and bits = 5, so 2^37 = (2^16)^2 * 2^5.
    const int words = n / lib.word_bits, bits = n % lib.word_bits;
    if (pow2_base()) {
        shift(x, static_cast<std::int16_t>(words), x);
        // After the shift the 1 sits in word words + 1, and is replaced by 2^bits there.
        if (lib.err_code == 0) x[words + 1] = static_cast<mpword>(mpword{1} << bits);
        return;
    }
    for (int i = 0; i < words && lib.err_code == 0; ++i) wordmul(x, lib.word_pow2, x);
    if (lib.err_code == 0) wordmul(x, static_cast<mpword>(mpword{1} << bits), x);
}

void sftbit(bignum x, std::int16_t n, bignum z) {
    if (lib.err_code != 0) return;
    numcopy(x, z);
    if (n == 0) return;
    traced routine(TRACE_SFTBIT);
    const int magnitude = n < 0 ? -n : n;
    if (pow2_base()) {
        const auto words = static_cast<std::int16_t>(magnitude / lib.word_bits);
        const auto factor = static_cast<mpword>(mpword{1} << (magnitude % lib.word_bits));
        if (n > 0) {
            shift(z, words, z);
            if (lib.err_code == 0) wordmul(z, factor, z);
        } else {
            // A right shift drops whole words first, then divides by the remaining power of two;
            // both steps truncate.
            shift(z, static_cast<std::int16_t>(-words), z);
            worddiv(z, factor, z);
        }
        return;
    }
    bignum p = internals.scratch1;
    exp2(static_cast<std::int16_t>(magnitude), p);
    if (n > 0)
        multiply(z, p, z);
    else
        divide(z, p, z);
}

int bittest(bignum x, std::int16_t i) {
    if (i < 0) return 0;
    // Bits are counted from 0 in the lowest word: with 16-bit words, i = 20 reads bit 4 of word 2.
    const int word = i / word_size_bits + 1;
    if (word > intlen(x)) return 0;
    return (x[word] >> (i % word_size_bits)) & 1;
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

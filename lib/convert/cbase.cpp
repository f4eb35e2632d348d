// Re-expressing a number, integer or flash, from one internal word base in
// another.
#include "../core/internal.h"

namespace korvex {

namespace {

// x = x * m + k for a non-negative integer x in the current internal base. m
// and k may exceed the base, so the carry can spread over several new words.
void muladd_word(bignum x, mpword m, mpword k) {
    const int limit = word_limit();
    int length = intlen(x);
    in_base([&](auto arith) {
        mpword carry = k;
        for (int i = 1; i <= length; ++i) x[i] = arith.muladd(x[i], m, 0, carry);
        while (carry != 0) {
            if (length + 1 > limit) {
                liberror(ERR_OVERFLOW);
                return;
            }
            mpword high = 0;
            x[++length] = arith.muladd(carry, 1, 0, high);
            carry = high;
        }
    });
    set_length(x, length, false);
}

// to = the count words at `from`, digits of oldbase (0 = the full base), by
// Horner's rule from the top word down: one pass over `to` per old word.
void convert_words(const mpword* from, int count, mpword oldbase, bignum to) {
    numzero(to);
    // The full base does not fit in a word: take each old word as two halves.
    constexpr int half_bits = word_size_bits / 2;
    constexpr mpword half_base = mpword{1} << half_bits;
    for (int i = count - 1; i >= 0 && lib.err_code == 0; --i) {
        if (oldbase == 0) {
            muladd_word(to, half_base, static_cast<mpword>(from[i] >> half_bits));
            muladd_word(to, half_base, static_cast<mpword>(from[i] & (half_base - 1)));
        } else {
            muladd_word(to, oldbase, from[i]);
        }
    }
}

}  // namespace

void cbase(bignum x, mpword oldbase, bignum y) {
    if (lib.err_code != 0) return;
    if (oldbase == lib.word_base) {
        numcopy(x, y);
        return;
    }
    traced routine(TRACE_CBASE);
    bignum top = lib.scratch6, bottom = lib.scratch7;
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
        fpack(top, bottom, y);
    }
    setsign(negative ? -1 : 1, y);
}

}  // namespace korvex

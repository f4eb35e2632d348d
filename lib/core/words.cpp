// Copies, signs, comparison, word shifts and small-integer reads.
#include "internal.h"

#include <cstring>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

// Does nothing while an error is pending or when x and y are the same number. Words that y held
// beyond x's count are cleared first, so no stale digits remain above the new length.
void numcopy(bignum x, bignum y) {
    if (lib.err_code != 0 || x == y) return;
    const int from = numwords(x);
    const int old = numwords(y);
    if (old > from) std::memset(y + from + 1, 0, static_cast<std::size_t>(old - from) * sizeof(mpword));
    std::memcpy(y, x, (static_cast<std::size_t>(from) + 1) * sizeof(mpword));
}

void numneg(bignum x, bignum y) {
    numcopy(x, y);
    // The sign bit is flipped only for a nonzero y, so zero stays unsigned.
    if (y[0] != 0) y[0] ^= lib.sign_bit;
}

void numabs(bignum x, bignum y) {
    numcopy(x, y);
    // Keeping only the length bits drops the sign and leaves the magnitude.
    y[0] &= lib.length_mask;
}

void trimlen(bignum x) {
    int n = intlen(x);
    while (n > 0 && x[n] == 0) --n;
    set_length(x, n, is_negative(x));
}

// Returns -1, 0 or 1 and relies on trimmed lengths. r reverses the magnitude order for negatives:
// -5 against -3 gives r = -1, and 5 > 3 returns -1.
int numcmp(bignum x, bignum y) {
    if (x == y) return 0;
    const bool x_negative = is_negative(x);
    if (x_negative != is_negative(y)) return x_negative ? -1 : 1;
    const int r = x_negative ? -1 : 1;
    const int nx = intlen(x), ny = intlen(y);
    if (nx != ny) return nx > ny ? r : -r;
    for (int i = nx; i >= 1; --i) {
        if (x[i] != y[i]) return x[i] > y[i] ? r : -r;
    }
    return 0;
}

// Returns the value only when it is one word below size_limit. A flash, a longer number or a
// larger magnitude gives plus or minus size_limit.
std::int16_t numint(bignum x) {
    if (x[0] == 0) return 0;
    const int sign = numsign(x);
    if (!isflash(x) && intlen(x) == 1 && x[1] < static_cast<mpword>(lib.size_limit))
        return static_cast<std::int16_t>(sign * static_cast<int>(x[1]));
    return static_cast<std::int16_t>(sign * lib.size_limit);
}

// Shifts w = x by n whole words. A negative n drops the low words, so the magnitude is truncated
// toward zero.
void shift(bignum x, std::int16_t n, bignum w) {
    numcopy(x, w);
    if (lib.err_code != 0 || w[0] == 0 || n == 0) return;
    traced routine(TRACE_SHIFT);
    if (isflash(w)) liberror(error_flash_operand);
    const int length = intlen(w);
    const int m = length + n;
    // A shift of at least the whole length leaves nothing, so the result is zero.
    if (lib.err_code == 0 && m <= 0) {
        numzero(w);
        return;
    }
    if (m > word_limit()) liberror(error_overflow);
    if (lib.err_code != 0) return;
    const bool negative = is_negative(w);
    if (n > 0) {
        // memmove is needed because the source and destination overlap within w.
        std::memmove(w + 1 + n, w + 1, static_cast<std::size_t>(length) * sizeof(mpword));
        std::memset(w + 1, 0, static_cast<std::size_t>(n) * sizeof(mpword));
    } else {
        std::memmove(w + 1, w + 1 - n, static_cast<std::size_t>(m) * sizeof(mpword));
        std::memset(w + 1 + m, 0, static_cast<std::size_t>(-n) * sizeof(mpword));
    }
    set_length(w, m, negative);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

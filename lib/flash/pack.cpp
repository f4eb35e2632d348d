// Packing a numerator and a denominator into one flash number, and taking a
// flash number apart again.
#include "../core/internal.h"

#include <cstring>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// Denominator length of a flash number (0 for an integer).
int denlen(const mpword* x) { return static_cast<int>(((x[0] & lib.length_mask) >> lib.den_shift) & lib.part_mask); }

// Largest denominator length the length word can record.
int longest_denominator() { return static_cast<int>((lib.length_mask >> lib.den_shift) & lib.part_mask); }

// y = the n words at `from` with the given sign; y's words above them are
// cleared. `from` may lie inside y.
void set_words(bignum y, const mpword* from, int n, bool negative) {
    const int old = numwords(y);
    std::memmove(y + 1, from, static_cast<std::size_t>(n) * sizeof(mpword));
    if (old > n) std::memset(y + 1 + n, 0, static_cast<std::size_t>(old - n) * sizeof(mpword));
    set_length(y, n, negative);
}

// y = +1 or -1.
void set_unit(bignum y, bool negative) {
    intset(1, y);
    setsign(negative ? -1 : 1, y);
}

}  // namespace

void fpack(bignum numerator, bignum denominator, bignum f) {
    traced routine(TRACE_FPACK);
    if (!routine) return;
    int m = numwords(denominator);
    if (m == 0) liberror(error_flash_overflow);
    if (is_unit(denominator)) m = 0;
    if (f == denominator) liberror(error_illegal_parameter);
    if (isflash(numerator) || isflash(denominator)) liberror(error_flash_operand);
    const int k = is_unit(numerator) ? 0 : intlen(numerator);
    if (k + m > flash_limit()) liberror(error_flash_overflow);
    // A double-length denominator can be longer than its field in the length word.
    if (m > longest_denominator()) liberror(error_flash_overflow);
    if (lib.err_code != 0) return;

    const bool negative = is_negative(numerator) != is_negative(denominator);
    numcopy(numerator, f);
    if (f[0] == 0) return;
    if (m == 0) {
        setsign(negative ? -1 : 1, f);
        return;
    }
    std::memcpy(f + k + 1, denominator + 1, static_cast<std::size_t>(m) * sizeof(mpword));
    f[0] = static_cast<mpword>(k | (m << lib.den_shift) | (negative ? lib.sign_bit : 0));
}

void ftop(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    if (!isflash(x)) {
        numcopy(x, y);
        return;
    }
    const int n = intlen(x);
    if (n == 0)
        set_unit(y, is_negative(x));
    else
        set_words(y, x + 1, n, is_negative(x));
}

void fbottom(bignum x, bignum y) {
    if (lib.err_code != 0) return;
    if (!isflash(x)) {
        intset(1, y);
        return;
    }
    set_words(y, x + 1 + intlen(x), denlen(x), false);
}

bool ffits(bignum a, bignum b, std::int16_t limit) {
    if (lib.err_code != 0) return false;
    const int la = is_unit(a) ? 0 : numwords(a);
    const int lb = is_unit(b) ? 0 : numwords(b);
    return la + lb <= limit;
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

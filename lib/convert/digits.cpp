// Reading, counting and setting single digits of digit_base inside the words
// of the internal base.
#include "digits.h"

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// Word holding digit i, and the power of digit_base at which the digit sits in it.
int word_of_digit(int i) { return (i - 1) / lib.word_digits + 1; }

mpword place_value(int i) {
    mpword scale = 1;
    for (int k = (i - 1) % lib.word_digits; k > 0; --k) scale = static_cast<mpword>(scale * lib.digit_base);
    return scale;
}

}  // namespace

mpword digit_of(const mpword* x, int i) {
    assert(i >= 1);
    const int j = word_of_digit(i);
    if (j > intlen(x)) return 0;
    const mpword w = x[j];
    if (lib.word_digits == 1) return w;
    return static_cast<mpword>(w / place_value(i) % lib.digit_base);
}

int count_digits(const mpword* x) {
    const int n = intlen(x);
    if (n == 0) return 0;
    if (lib.word_digits == 1) return n;  // a digit is a whole word (the full base has no digit base)
    // The top word is not zero: one digit for each power of the base up to it
    // (compared, not divided: a hardware divide costs as much as the rest).
    int k = (n - 1) * lib.word_digits;
    for (mpdword power = 1; power <= x[n]; power *= lib.digit_base) ++k;
    return k;
}

std::int16_t digitat(bignum x, std::int16_t i) { return static_cast<std::int16_t>(digit_of(x, i)); }

std::int16_t digitcount(bignum x) { return static_cast<std::int16_t>(count_digits(x)); }

void putdig(std::int16_t n, bignum x, std::int16_t i) {
    traced routine(TRACE_PUTDIG);
    if (!routine) return;
    assert(n >= 0 && i >= 1 && !isflash(x));
    const int j = word_of_digit(i);
    if (j > lib.max_words && (lib.size_check || j > 2 * lib.max_words)) {
        liberror(error_overflow);
        return;
    }
    const mpdword scale = place_value(i);
    const mpdword old = digit_of(x, i);
    // The new word is in range, so the sum taken modulo the word is exact.
    x[j] = static_cast<mpword>(x[j] + static_cast<mpdword>(n) * scale - old * scale);
    if (j > intlen(x)) set_length(x, j, is_negative(x));
    trimlen(x);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

/*
 * Moves values between the library's word arrays and GMP integers and rationals so that GMP can
 * check the library's results, and supplies random values, run configurations and the text the
 * library should write. A number is a length word x[0] followed by words in the internal base,
 * least significant first; the low part of x[0] counts numerator words, the part above den_shift
 * counts denominator words, and sign_bit marks a negative value. Every routine reads the live lib
 * settings, so start_library must have set up the configuration before any of them is called.
 */
#include "oracle.h"

#include <cstring>

namespace korvex_test {

using namespace korvex;

mpz_class internal_base() {
    // A zero word_base stands for full words, whose base 2^word_size_bits is built in GMP because
    // at 64 bits it does not fit an unsigned long.
    if (lib.word_base != 0) return mpz_class(static_cast<unsigned long>(lib.word_base));
    mpz_class b = 1;
    b <<= word_size_bits;
    return b;
}

mpz_class to_mpz(bignum x) {
    // Only the numerator count is read. Words are folded from the most significant down: in base
    // 10, x = {2, 3, 1} gives n = 2 and v = 1*10 + 3 = 13.
    const int n = static_cast<int>(x[0] & lib.length_mask & lib.part_mask);
    const mpz_class base = internal_base();
    mpz_class v = 0;
    for (int i = n; i >= 1; --i) v = v * base + static_cast<unsigned long>(x[i]);
    if (x[0] & lib.sign_bit) v = -v;
    return v;
}

void from_mpz(const mpz_class& v, bignum x) {
    // Clears the length word and all numwords(x) data words so that no word above the new length
    // keeps an old digit; a zero value then leaves a length word of 0.
    std::memset(x, 0, (static_cast<std::size_t>(numwords(x)) + 1) * sizeof(mpword));
    const mpz_class base = internal_base();
    mpz_class m = abs(v);
    int n = 0;
    while (m != 0) {
        const mpz_class digit = m % base;
        x[++n] = static_cast<mpword>(digit.get_ui());
        m /= base;
    }
    x[0] = static_cast<mpword>(n);
    if (v < 0) x[0] |= lib.sign_bit;
}

namespace {

// The n words from `from` up, least significant first, as a magnitude.
mpz_class words_value(const mpword* from, int n) {
    const mpz_class base = internal_base();
    mpz_class v = 0;
    for (int i = n - 1; i >= 0; --i) v = v * base + static_cast<unsigned long>(from[i]);
    return v;
}

// Writes the magnitude of v into words from `to` up; returns how many.
int put_words(mpz_class v, mpword* to) {
    const mpz_class base = internal_base();
    v = abs(v);
    int n = 0;
    for (; v != 0; v /= base) {
        const mpz_class digit = v % base;
        to[n++] = static_cast<mpword>(digit.get_ui());
    }
    return n;
}

}  // namespace

mpq_class to_mpq(bignum x) {
    const int n = static_cast<int>(x[0] & lib.part_mask);
    const int m = static_cast<int>(((x[0] & lib.length_mask) >> lib.den_shift) & lib.part_mask);
    if (m == 0) return mpq_class(to_mpz(x));
    // A zero numerator count with denominator words present means a numerator of 1, which is how
    // from_mpq stores ±1.
    const mpz_class top = n == 0 ? mpz_class(1) : words_value(x + 1, n);
    mpq_class v(top, words_value(x + 1 + n, m));  // kept as stored: no cancelling
    if (x[0] & lib.sign_bit) v = -v;
    return v;
}

void from_mpq(const mpq_class& v, bignum x) {
    if (v.get_den() == 1) {
        from_mpz(v.get_num(), x);
        return;
    }
    std::memset(x, 0, (static_cast<std::size_t>(numwords(x)) + 1) * sizeof(mpword));
    // A numerator of ±1 takes no words: 1/3 in base 10 gives n = 0, m = 1, x[0] = 1 << den_shift
    // and the denominator word 3 at x[1].
    const int n = abs(v.get_num()) == 1 ? 0 : put_words(v.get_num(), x + 1);
    const int m = put_words(v.get_den(), x + 1 + n);
    x[0] = static_cast<mpword>(n | (m << lib.den_shift));
    if (v < 0) x[0] |= lib.sign_bit;
}

unsigned long random_below(gmp_randclass& rng, unsigned long n) { return mpz_class(rng.get_z_range(n)).get_ui(); }

mpz_class random_words(gmp_randclass& rng, int words, bool extreme) {
    const mpz_class base = internal_base();
    mpz_class v = 0;
    for (int i = 0; i < words; ++i) {
        mpz_class digit;
        if (extreme) {
            const unsigned long pick = random_below(rng, 4);
            // In extreme mode a quarter of the digits are 0, a quarter are base - 1 and half are
            // uniform.
            digit = pick == 0 ? mpz_class(0) : pick == 1 ? mpz_class(base - 1) : mpz_class(rng.get_z_range(base));
        } else {
            digit = rng.get_z_range(base);
        }
        if (i == words - 1 && digit == 0) digit = 1;
        v = v * base + digit;
    }
    return v;
}

std::vector<config> arithmetic_configs() {
    if constexpr (word_size_bits == 16) {
        return {{-254, 0, "full127"}, {10, 0, "full10"}, {508, 10, "base10"}, {100, 8, "base8"}, {200, 3, "base3"}};
    } else {
        return {{-256, 0, "full64"},
                {-32, 0, "full8"},
                {360, 10, "base10"},
                {200, 3, "base3"},
                {120, static_cast<mpword>(2147483648u), "base2pow31"}};
    }
}

void start_library(const config& c) {
    // An active library is shut down first, so korsys starts from a fresh state.
    if (lib.lib_active) kordone();
    korsys(c.digits, c.base);
}

std::string expected_text(const mpz_class& v, int base) {
    if (base <= 60) return v.get_str(base <= 36 ? -base : base);
    std::string bytes;
    // Each division leaves the quotient in rest and returns the remainder, the next byte up.
    // Inserting at the front puts the most significant byte first, so 258 in base 256 gives bytes
    // 1, 2, and 0 gives an empty string.
    for (mpz_class rest = v; rest != 0;)
        bytes.insert(bytes.begin(), static_cast<char>(mpz_tdiv_q_ui(rest.get_mpz_t(), rest.get_mpz_t(), base)));
    return bytes;
}

int text_word_digits(int base) {
    // fixbase changes the library's digit base, so the caller's base is saved and put back after
    // word_digits is read.
    const korvex::mpword saved = korvex::lib.digit_base;
    korvex::fixbase(static_cast<korvex::mpword>(base));
    const int digits = korvex::lib.word_digits;
    korvex::fixbase(saved);
    return digits;
}

}  // namespace korvex_test

// Writing and reading numbers in every text base against GMP: GMP's digits
// agree with the library's up to base 60, and byte mode is checked against the
// digits of the number most significant first.
#include <gtest/gtest.h>

#include <internal.h>

#include <cstring>
#include <string>
#include <vector>

#include "oracle.h"
#include "owned_test_number.h"

using namespace korvex;
using namespace korvex_test;

namespace {

// The digits of |v| in base b (none for 0).
std::size_t digit_count(const mpz_class& v, int base) {
    std::size_t digits = 0;
    for (mpz_class rest = abs(v); rest != 0; rest /= base) ++digits;
    return digits;
}

// True when d, written in base b, has more words of that base than the length
// word of a flash number can record (possible only with 16-bit words).
bool denominator_too_long(const mpz_class& d, int base) {
    const int words = static_cast<int>((digit_count(d, base) + text_word_digits(base) - 1) / text_word_digits(base));
    return words > static_cast<int>((lib.length_mask >> lib.den_shift) & lib.part_mask);
}

class RoundTrip : public ::testing::TestWithParam<config> {
protected:
    void SetUp() override {
        start_library(GetParam());
        lib.soft_errors = 1;
        x = new_number();
        y = new_number();
    }
    // A random n/d packed into x, with n of `top` words and d > 1 of `bottom` words.
    void random_fraction(int top, int bottom, mpz_class& n, mpz_class& d) {
        n = random_value(top, true);
        d = random_value(bottom, false);
        if (d == 1) d = 2;
        from_mpz(n, internals.scratch1);
        from_mpz(d, internals.scratch2);
        fpack(internals.scratch1, internals.scratch2, x);
        ASSERT_EQ(lib.err_code, 0);
    }
    mpz_class random_value(int words, bool sign) {
        mpz_class v = random_words(rng, words, random_below(rng, 3) == 0);
        return sign && random_below(rng, 2) == 0 ? mpz_class(-v) : v;
    }
    // Word lengths to try in a base: all of them in the common bases, a sample elsewhere.
    std::vector<int> lengths(int base) {
        std::vector<int> all;
        const bool every = base == 2 || base == 10 || base == 16 || base == 60 || base == 256;
        for (int n = 1; n <= lib.max_words; ++n) {
            if (every || n == 1 || n == lib.max_words || random_below(rng, lib.max_words) < 3) all.push_back(n);
        }
        return all;
    }
    gmp_randclass rng{gmp_randinit_default};
    owned_number x, y;
    std::vector<char> text = std::vector<char>(70000);
};

TEST_P(RoundTrip, IntegersInEveryTextBase) {
    for (int base = 2; base <= 256; ++base) {
        lib.text_base = static_cast<std::int16_t>(base);
        const bool bytes = base > 60;
        const std::size_t readable = static_cast<std::size_t>(lib.max_words) * text_word_digits(base);
        for (int words : lengths(base)) {
            const mpz_class v = random_value(words, !bytes);
            SCOPED_TRACE(testing::Message() << "base " << base << " value " << v);
            const std::string want = expected_text(v, base);
            from_mpz(v, x);
            const int written = cotstr(x, text.data());
            if (lib.err_code == error_overflow) {
                // Only a base of one digit per word can need more than double the words.
                EXPECT_GT(digit_count(v, base), 2 * readable + 1);
                lib.err_code = 0;
                continue;
            }
            ASSERT_EQ(lib.err_code, 0);
            ASSERT_EQ(written, static_cast<int>(want.size()));
            ASSERT_EQ(std::string(text.data(), want.size()), want);
            ASSERT_EQ(text[want.size()], '\0');

            // Byte text may hold a NUL digit: a fixed length takes all of it.
            if (bytes) lib.read_length = static_cast<std::int16_t>(written);
            const int read = cinstr(y, text.data());
            if (digit_count(v, base) > readable) {
                EXPECT_EQ(lib.err_code, error_overflow);
                lib.err_code = 0;
                continue;
            }
            ASSERT_EQ(lib.err_code, 0);
            ASSERT_EQ(read, written);
            ASSERT_EQ(to_mpz(y), v);
        }
    }
}

TEST_P(RoundTrip, FractionsInEveryCharacterBase) {
    for (int base = 2; base <= 60; ++base) {
        lib.text_base = static_cast<std::int16_t>(base);
        const std::size_t readable = static_cast<std::size_t>(lib.max_words) * text_word_digits(base);
        for (int trial = 0; trial < 6; ++trial) {
            const int top = 1 + static_cast<int>(random_below(rng, lib.max_words - 1));
            const int bottom = 1 + static_cast<int>(random_below(rng, lib.max_words - top));
            mpz_class n, d;
            random_fraction(top, bottom, n, d);
            SCOPED_TRACE(testing::Message() << "base " << base << " value " << n << "/" << d);
            const std::string want = expected_text(n, base) + "/" + expected_text(d, base);
            const int written = cotstr(x, text.data());
            if (denominator_too_long(d, base)) {
                EXPECT_EQ(lib.err_code, error_flash_overflow);
                lib.err_code = 0;
                continue;
            }
            ASSERT_EQ(written, static_cast<int>(want.size()));
            ASSERT_EQ(std::string(text.data()), want);
            if (digit_count(n, base) > readable || digit_count(d, base) > readable) continue;
            ASSERT_EQ(cinstr(y, text.data()), static_cast<int>(want.size()));
            ASSERT_EQ(lib.err_code, 0);
            ftop(y, internals.scratch1);
            fbottom(y, internals.scratch2);
            ASSERT_EQ(to_mpz(internals.scratch1), n);
            ASSERT_EQ(to_mpz(internals.scratch2), d);
        }
    }
}

TEST_P(RoundTrip, PointFormIsTheTruncatedValue) {
    // The digits written with a point are the value truncated: P <= |n/d| < P + 10^-f,
    // f the number of digits after the point.
    lib.text_base = 10;
    lib.show_point = 1;
    for (int trial = 0; trial < 40; ++trial) {
        const int top = 1 + static_cast<int>(random_below(rng, lib.max_words - 1));
        const int bottom = 1 + static_cast<int>(random_below(rng, lib.max_words - top));
        mpz_class n, d;
        random_fraction(top, bottom, n, d);
        SCOPED_TRACE(testing::Message() << n << "/" << d);
        const int count = cotstr(x, text.data());
        if (denominator_too_long(d, 10)) {
            EXPECT_EQ(lib.err_code, error_flash_overflow);
            lib.err_code = 0;
            continue;
        }
        ASSERT_GT(count, 0);
        std::string written(text.data());
        SCOPED_TRACE(written);
        const bool negative = written[0] == '-';
        ASSERT_EQ(negative, n < 0);
        if (negative) written.erase(0, 1);
        const auto point = written.find('.');
        ASSERT_NE(point, std::string::npos);
        const std::size_t f = written.size() - point - 1;
        ASSERT_GE(f, 1u);
        written.erase(point, 1);
        ASSERT_EQ(written.find_first_not_of("0123456789"), std::string::npos);
        const mpz_class digits(written.empty() ? "0" : written, 10), a = abs(n);
        mpz_class scale;
        mpz_ui_pow_ui(scale.get_mpz_t(), 10, f);
        EXPECT_LE(digits * d, a * scale);
        EXPECT_GT((digits + 1) * d, a * scale);
    }
}

INSTANTIATE_TEST_SUITE_P(Configs, RoundTrip, ::testing::ValuesIn(arithmetic_configs()),
                         [](const auto& info) { return std::string(info.param.name); });

// otstr and instr write and read in the library's own base, with no conversion:
// bases of several digits per word, of one, and bytes (the key issuer's set-up).
TEST(RoundTripLibraryBase, EveryLengthAgainstGmp) {
    const config configs[] = {{100, 10, "base10"}, {60, 16, "base16"},   {90, 3, "base3"},
                              {40, 60, "base60"},  {50, 200, "base200"}, {200, 256, "base256"}};
    gmp_randclass rng{gmp_randinit_default};
    char text[1024];
    for (const config& c : configs) {
        start_library(c);
        const int base = static_cast<int>(lib.digit_base);
        const owned_number x = new_number();
        for (int words = 1; words <= lib.max_words; ++words) {
            mpz_class v = random_words(rng, words);
            if (base <= 60 && words % 2 == 0) v = -v;
            SCOPED_TRACE(testing::Message() << c.name << " value " << v);
            const std::string want = expected_text(v, base);
            from_mpz(v, x);
            ASSERT_EQ(otstr(x, text), static_cast<int>(want.size()));
            ASSERT_EQ(std::string(text, want.size()), want);
            // Bytes may include a NUL: a fixed length reads them all.
            if (base > 60) lib.read_length = static_cast<std::int16_t>(want.size());
            ASSERT_EQ(instr(x, text), static_cast<int>(want.size()));
            ASSERT_EQ(to_mpz(x), v);
        }
    }
}

}  // namespace

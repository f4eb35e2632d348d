// Writing and reading integers in text bases that do not share the word base,
// against GMP, at a sweep of capacities: every one of the 16-bit build, a
// spread up to thousands of words in the 32-bit build. The long values go
// through every level of the split by powers of the base, and the values at
// the capacity through the bounds of the reader.
#include <gtest/gtest.h>

#include <internal.h>

#include <string>
#include <vector>

#include "oracle.h"

using namespace korvex;
using namespace korvex_test;

namespace {

std::vector<int> capacities() {
    std::vector<int> words;
    if constexpr (word_size_bits == 16) {
        for (int n = 2; n <= 127; ++n) words.push_back(n);
    } else {
        words = {2,  3,  4,   5,   7,   8,   9,   12,  13,  16,  17,   31,   32,   33,   48,
                 64, 65, 100, 127, 128, 200, 256, 300, 512, 700, 1000, 1024, 1500, 2048, 3000};
    }
    return words;
}

constexpr int bases[] = {10, 3, 7, 36, 60, 100};

// Texts longer than this stay out: counts are 16-bit.
constexpr std::size_t longest_text = 32000;

class Capacity : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        start_library({static_cast<std::int16_t>(-GetParam() * (word_size_bits / 8)), 0, "full"});
        ASSERT_EQ(lib.max_words, GetParam());
        lib.soft_errors = 1;
        x = korvar(0);
        y = korvar(0);
    }
    void TearDown() override {
        std::free(x);
        std::free(y);
    }

    // Reads `text` with cinstr: the value `want`, or with `refused` error 3
    // and y as it was.
    void expect_read(const std::string& text, const mpz_class& want, bool refused) {
        SCOPED_TRACE(text.size() < 200 ? text : text.substr(0, 200) + "...");
        intset(5, y);
        if (lib.text_base > 60) lib.read_length = static_cast<std::int16_t>(text.size());
        const int count = cinstr(y, text.c_str());
        if (refused) {
            EXPECT_EQ(count, 0);
            EXPECT_EQ(lib.err_code, error_overflow);
            EXPECT_EQ(to_mpz(y), 5);
            lib.err_code = 0;
            return;
        }
        ASSERT_EQ(lib.err_code, 0);
        EXPECT_EQ(count, static_cast<int>(text.size()));
        EXPECT_EQ(to_mpz(y), want);
    }

    // Writes v with cotstr and reads it back.
    void round_trip(const mpz_class& v, int base) {
        const std::string want = expected_text(v, base);
        if (want.size() > longest_text) return;
        SCOPED_TRACE(testing::Message() << "base " << base << " value " << v);
        from_mpz(v, x);
        text.assign(want.size() + 2, '\xff');
        const int written = cotstr(x, text.data());
        ASSERT_EQ(lib.err_code, 0);
        ASSERT_EQ(written, static_cast<int>(want.size()));
        ASSERT_EQ(std::string(text.data(), want.size()), want);
        ASSERT_EQ(text[want.size()], '\0');
        const std::size_t digits = want.size() - (v < 0 ? 1 : 0);
        expect_read(want, v, digits > readable);
    }

    // A value of `digits` random digits of base b, the top one non-zero, with
    // long runs of zeros and of top digits, where a split leaves a part with
    // leading zeros.
    mpz_class random_digits(int digits, int base) {
        mpz_class v = 1 + random_below(rng, base - 1);
        const unsigned long run = 1 + random_below(rng, 40);
        for (int k = 1; k < digits; ++k) {
            const unsigned long kind = (k / run) % 3;
            const unsigned long d = kind == 0 ? 0 : kind == 1 ? base - 1 : random_below(rng, base);
            v = v * base + d;
        }
        return v;
    }

    gmp_randclass rng{gmp_randinit_default};
    bignum x, y;
    std::string text;
    std::size_t readable = 0;  // the most digits the reader takes in the text base
};

TEST_P(Capacity, IntegersAgainstGmp) {
    mpz_class largest;
    mpz_pow_ui(largest.get_mpz_t(), internal_base().get_mpz_t(), static_cast<unsigned long>(lib.max_words));
    largest -= 1;
    for (const int base : bases) {
        lib.text_base = static_cast<std::int16_t>(base);
        readable = static_cast<std::size_t>(lib.max_words) * text_word_digits(base);
        round_trip(largest, base);
        round_trip(base <= 60 ? mpz_class(-largest) : largest, base);
        round_trip(1, base);
        round_trip(random_words(rng, lib.max_words), base);
        round_trip(random_words(rng, lib.max_words, true), base);
        round_trip(random_words(rng, 1 + static_cast<int>(random_below(rng, lib.max_words))), base);
        // Powers of the base and their neighbours end in long runs of zeros or top digits.
        mpz_class power;
        mpz_ui_pow_ui(power.get_mpz_t(), base, random_below(rng, readable) + 1);
        if (power <= largest) {
            round_trip(power, base);
            round_trip(power - 1, base);
        }
        const int most_digits = static_cast<int>(expected_text(largest, base).size());
        for (int trial = 0; trial < 3; ++trial) {
            const mpz_class v = random_digits(1 + static_cast<int>(random_below(rng, most_digits - 1)), base);
            if (v <= largest) round_trip(v, base);
        }
    }
}

TEST_P(Capacity, TheReadersBounds) {
    for (const int base : {10, 3, 36}) {
        lib.text_base = static_cast<std::int16_t>(base);
        const int per_word = text_word_digits(base);
        readable = static_cast<std::size_t>(lib.max_words) * per_word;
        if (2 * readable + 2 > longest_text) continue;
        const char top = expected_text(base - 1, base)[0];
        SCOPED_TRACE(testing::Message() << "base " << base);
        // The most digits in one part, and one more.
        const std::string most(readable, top);
        expect_read(most, mpz_class(most, base), false);
        expect_read("  -" + most, -mpz_class(most, base), false);
        expect_read(most + top, 0, true);
        // Leading zeros count towards the digits that may be set, up to
        // twice the capacity, and not towards the value.
        const std::string zeros(2 * readable - 1, '0');
        expect_read(zeros + "1", 1, false);
        expect_read("0" + zeros + "1", 0, true);
    }
}

INSTANTIATE_TEST_SUITE_P(Words, Capacity, ::testing::ValuesIn(capacities()));

}  // namespace

// Packing numerators and denominators into flash numbers and taking them apart.
#include <gtest/gtest.h>

#include <internal.h>

#include <string>

#include "fixture.h"
#include "oracle.h"

using namespace korvex;
using namespace korvex_test;

namespace {

// Soft errors are switched on in SetUp because every test here checks lib.err_code after a refused
// call and then resets it to 0 before going on.
class Pack : public configured_test<6> {
protected:
    void SetUp() override {
        configured_test::SetUp();
        lib.soft_errors = 1;
    }
    // The length word f[0] holds the numerator's word count in its low field and the denominator's
    // count above den_shift, each masked with part_mask.
    int numerator_field(bignum f) { return static_cast<int>(f[0] & lib.part_mask); }
    int denominator_field(bignum f) {
        return static_cast<int>(((f[0] & lib.length_mask) >> lib.den_shift) & lib.part_mask);
    }
    // "n/d" of a flash number through ftop and fbottom, or "n" for an integer.
    std::string parts(bignum f) {
        // parts writes into v[4] and v[5], so tests keep their operands in v[0] to v[3].
        ftop(f, v[4]);
        fbottom(f, v[5]);
        const std::string top = to_mpz(v[4]).get_str();
        // For an integer only the numerator is printed, so fbottom's result is ignored there.
        return isflash(f) ? top + "/" + to_mpz(v[5]).get_str() : top;
    }
    // The largest value of exactly `words` words.
    mpz_class filled(int words) {
        mpz_class top;
        // base^words − 1: with base 10 and words 2 this gives 99, every digit at its top value.
        mpz_pow_ui(top.get_mpz_t(), internal_base().get_mpz_t(), words);
        return top - 1;
    }
};

TEST_P(Pack, SignsUnitsAndZero) {
    struct pack_case {
        int a, b;
        const char* value;
        int top_words;  // numerator field: 0 when the numerator is 1
    };
    // Signs move to the numerator and the fraction is not reduced (6/4 stays 6/4). A numerator of
    // magnitude 1 over a real denominator records 0 words, while -1 over 1 is the integer -1 with
    // one word. Zero packs to a plain 0.
    const pack_case cases[] = {
        {1, 7, "1/7", 0}, {-5, -1, "5", 1},   {5, -1, "-5", 1}, {-1, 5, "-1/5", 0}, {6, 4, "6/4", 1},
        {0, 5, "0", 0},   {-6, -4, "6/4", 1}, {7, 1, "7", 1},   {-1, 1, "-1", 1},   {1, -3, "-1/3", 0},
    };
    bignum a = v[0], b = v[1], f = v[2];
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fpack(" << c.a << ", " << c.b << ")");
        intset(static_cast<std::int16_t>(c.a), a);
        intset(static_cast<std::int16_t>(c.b), b);
        // The long value left in f lets the loop below catch any stale words beyond the packed
        // result.
        from_mpz(mpz_class("123456789012345678901234567890"), f);  // longer than any result
        fpack(a, b, f);
        EXPECT_EQ(lib.err_code, 0);
        EXPECT_EQ(parts(f), c.value);
        EXPECT_EQ(numerator_field(f), c.top_words);
        for (int i = numwords(f) + 1; i <= lib.max_words; ++i) ASSERT_EQ(f[i], 0u) << "word " << i;
    }
    // The numerator may be the result.
    intset(3, a);
    intset(4, b);
    fpack(a, b, a);
    EXPECT_EQ(parts(a), "3/4");
}

TEST_P(Pack, PartsComeBackWithEveryAliasing) {
    bignum a = v[0], b = v[1], f = v[2], y = v[3];
    for (int trial = 0; trial < 200; ++trial) {
        // top runs from 0 to max_words-2 and bottom from 1 to max_words-top, so both parts always
        // fit together.
        const int top = static_cast<int>(random_below(rng, lib.max_words - 1));
        const int bottom = 1 + static_cast<int>(random_below(rng, lib.max_words - top));
        mpz_class n = top == 0 ? mpz_class(0) : random_words(rng, top, true);
        mpz_class d = random_words(rng, bottom, true);
        // A denominator of 1 would make an integer, not a flash number, so 2 is used instead.
        if (d == 1) d = 2;
        if (random_below(rng, 2) == 0) n = -n;
        from_mpz(n, a);
        from_mpz(d, b);
        fpack(a, b, f);
        ASSERT_EQ(lib.err_code, 0);
        SCOPED_TRACE(testing::Message() << n << "/" << d);
        // Zero stores no words, and a numerator of ±1 adds none beyond the denominator's.
        ASSERT_EQ(numwords(f), n == 0 ? 0 : (abs(n) == 1 ? 0 : intlen(a)) + intlen(b));
        // Into another number whose old words must go, and in place.
        from_mpz(mpz_class(-1) << (lib.max_words * 8), y);
        ftop(f, y);
        ASSERT_EQ(to_mpz(y), n);
        for (int i = intlen(y) + 1; i <= lib.max_words; ++i) ASSERT_EQ(y[i], 0u);
        fbottom(f, y);
        // The bottom of zero reads as 1.
        ASSERT_EQ(to_mpz(y), n == 0 ? mpz_class(1) : d);
        numcopy(f, y);
        ftop(y, y);
        ASSERT_EQ(to_mpz(y), n);
        for (int i = intlen(y) + 1; i <= lib.max_words; ++i) ASSERT_EQ(y[i], 0u);
        numcopy(f, y);
        fbottom(y, y);
        ASSERT_EQ(to_mpz(y), n == 0 ? mpz_class(1) : d);
        for (int i = intlen(y) + 1; i <= lib.max_words; ++i) ASSERT_EQ(y[i], 0u);
    }
}

TEST_P(Pack, RefusesAndLeavesTheResult) {
    bignum a = v[0], b = v[1], f = v[2];
    intset(9, f);
    intset(5, a);
    intset(0, b);
    fpack(a, b, f);
    EXPECT_EQ(lib.err_code, error_flash_overflow);
    lib.err_code = 0;
    intset(3, b);
    // The result may alias the numerator (as above) but not the denominator, which is refused with
    // error_illegal_parameter.
    fpack(a, b, b);
    EXPECT_EQ(lib.err_code, error_illegal_parameter);
    lib.err_code = 0;
    fpack(a, b, f);  // 5/3, a flash number
    fpack(f, b, v[3]);
    EXPECT_EQ(lib.err_code, error_flash_operand);
    lib.err_code = 0;
    fpack(a, f, v[3]);
    EXPECT_EQ(lib.err_code, error_flash_operand);
    lib.err_code = 0;

    // Size: max_words in all, or twice that while size_check is off.
    const int half = lib.max_words / 2;
    // half + (max_words − half) words is exactly max_words and fits. One more numerator word
    // overflows and leaves f at 9.
    from_mpz(filled(half), a);
    from_mpz(filled(lib.max_words - half), b);
    intset(9, f);
    fpack(a, b, f);
    EXPECT_EQ(lib.err_code, 0);
    from_mpz(filled(half + 1), a);
    intset(9, f);
    fpack(a, b, f);
    EXPECT_EQ(lib.err_code, error_flash_overflow);
    EXPECT_EQ(to_mpz(f), 9);
    lib.err_code = 0;
    {
        size_check_off wide;
        fpack(a, b, internals.scratch0);
        EXPECT_EQ(lib.err_code, 0);
        // With max_words 10, a has 6 words, the shift makes 15, and b's 5 words bring the total to
        // 20, the limit. Shifting by max_words adds one more word and overflows.
        shift(a, static_cast<std::int16_t>(lib.max_words - 1), internals.scratch5);  // 2 * max_words in all
        fpack(internals.scratch5, b, internals.scratch0);
        EXPECT_EQ(lib.err_code, 0);
        shift(a, lib.max_words, internals.scratch5);
        fpack(internals.scratch5, b, internals.scratch0);
        EXPECT_EQ(lib.err_code, error_flash_overflow);
        lib.err_code = 0;
    }
}

TEST_P(Pack, FitsCountsStoredWordsOnly) {
    bignum a = v[0], b = v[1];
    // A part of magnitude 1 costs no words in either position, so it fits in max_words−1. A
    // numerator of 2 needs one more word.
    from_mpz(filled(lib.max_words - 1), b);
    intset(1, a);
    EXPECT_TRUE(ffits(a, b, static_cast<std::int16_t>(lib.max_words - 1)));
    intset(-1, a);
    EXPECT_TRUE(ffits(b, a, static_cast<std::int16_t>(lib.max_words - 1)));
    intset(2, a);
    EXPECT_FALSE(ffits(a, b, static_cast<std::int16_t>(lib.max_words - 1)));
    EXPECT_TRUE(ffits(a, b, lib.max_words));
}

INSTANTIATE_TEST_SUITE_P(Configs, Pack, ::testing::ValuesIn(arithmetic_configs()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PackLengthWord, DenominatorLongerThanItsFieldIsRefused) {
    // 16-bit words record at most 127 denominator words, fewer than a
    // double-length number of a large configuration can hold.
    start_library({-254, 0, "full127"});
    // field is the largest denominator word count the length word can record. When twice max_words
    // fits, no oversize denominator can be built.
    const int field = static_cast<int>((lib.length_mask >> lib.den_shift) & lib.part_mask);
    if (field >= 2 * lib.max_words) GTEST_SKIP() << "every denominator fits its field";
    lib.soft_errors = 1;
    owned_number a = new_number(1);
    size_check_off wide;
    mpz_class top = 1;
    // In this full-base configuration, 2^(word_size_bits·field) takes field+1 words and is
    // refused, while one less takes exactly field words. With numerator 1 costing none, that gives
    // numwords equal to field.
    top <<= word_size_bits * field;
    from_mpz(top, internals.scratch5);
    fpack(a, internals.scratch5, internals.scratch0);
    EXPECT_EQ(lib.err_code, error_flash_overflow);
    lib.err_code = 0;
    from_mpz(top - 1, internals.scratch5);
    fpack(a, internals.scratch5, internals.scratch0);
    EXPECT_EQ(lib.err_code, 0);
    EXPECT_EQ(numwords(internals.scratch0), field);
}

}  // namespace

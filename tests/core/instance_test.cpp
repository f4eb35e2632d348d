// Library set-up, sizing, small-integer setting and the random generator.
#include <gtest/gtest.h>

#include <internal.h>

#include "child.h"
#include "oracle.h"
#include "owned_test_number.h"

using namespace korvex;
using namespace korvex_test;

namespace {

// Shuts an active library down first, so korsys always meets an inactive one whatever the previous
// test left.
void restart(std::int16_t digits, mpword base) {
    if (lib.lib_active) kordone();
    korsys(digits, base);
}

// One korsys call and the sizes it must produce. word_base is 0 where a whole number of base
// digits fills the word exactly, as 256 squared fills 16 bits; otherwise it is the largest power
// of the base that fits, as 10^4 = 10000 at 16 bits. max_words is the digit count over digits per
// word, rounded up (100 / 9 gives 12), but never below 2: 16 binary digits fit one 16-bit word yet
// give 2.
struct sizing_case {
    std::int16_t digits;
    std::uint32_t base;
    int bits;  // the build the expectations hold for
    std::uint32_t word_base;
    int word_digits, word_bits, max_words, start_words;
};

TEST(Korsys, SizesEachConfiguration) {
    const sizing_case cases[] = {
        {10, 0, 16, 0, 1, 16, 10, 3},      // the calculator
        {200, 256, 16, 0, 2, 16, 100, 2},  // the key issuer
        {-32, 0, 32, 0, 1, 32, 8, 2},      // the factoring program
        {100, 10, 16, 10000, 4, 13, 25, 4},   {100, 10, 32, 1000000000, 9, 29, 12, 2},
        {10, 8, 16, 32768, 5, 15, 2, 2},      {27, 3, 16, 19683, 9, 14, 3, 3},
        {50, 200, 16, 200, 1, 7, 50, 7},      {16, 2, 16, 0, 16, 16, 2, 2},
        {64, 16, 32, 0, 8, 32, 8, 2},         {0, 10, 16, 10000, 4, 13, 2, 2},
        {1, 10, 32, 1000000000, 9, 29, 2, 2}, {5, 32768, 16, 32768, 1, 15, 5, 3},
        {3, 65536, 32, 0, 2, 32, 2, 2},
    };
    for (const auto& c : cases) {
        // Each row's expectations hold for one word size only, so rows for the other build are
        // skipped.
        if (c.bits != word_size_bits) continue;
        restart(c.digits, static_cast<mpword>(c.base));
        SCOPED_TRACE(testing::Message() << "korsys(" << c.digits << ", " << c.base << ")");
        EXPECT_EQ(lib.lib_active, 1);
        EXPECT_EQ(lib.word_base, c.word_base);
        EXPECT_EQ(lib.word_digits, c.word_digits);
        EXPECT_EQ(lib.word_bits, c.word_bits);
        EXPECT_EQ(lib.max_words, c.max_words);
        // work_words matches max_words in every row, and the defaults checked below do not depend
        // on the arguments.
        EXPECT_EQ(lib.work_words, c.max_words);
        EXPECT_EQ(lib.start_words, c.start_words);
        EXPECT_EQ(lib.text_base, 10);
        EXPECT_EQ(lib.prime_rounds, 6);
        EXPECT_EQ(lib.size_check, 1);
        EXPECT_EQ(lib.trace_depth, 0);
        EXPECT_NE(internals.scratch0, nullptr);
        EXPECT_NE(lib.pi_cache, nullptr);
    }
}

TEST(Korsys, RefusesBadBasesAndSizes) {
    // One past the highest base accepted: 32769 with 16-bit words, 2^31 + 1 with 32-bit words.
    const mpword too_high = word_size_bits == 16 ? 32769 : static_cast<mpword>(2147483649u);
    const std::int16_t too_many_digits = word_size_bits == 16 ? 1000 : 32767;
    const mpword too_many_base = word_size_bits == 16 ? 10 : 0;  // 32767 full words exceed 8191
    struct refusal {
        std::int16_t digits;
        mpword base;
        int error;
    } cases[] = {{10, 1, 6}, {10, too_high, 6}, {too_many_digits, too_many_base, 14}};
    for (const auto& c : cases) {
        // korsys must meet an inactive library, so any earlier set-up is ended before each case.
        if (lib.lib_active) kordone();
        const auto soft = run_in_child([&] { korsys(c.digits, c.base); });
        EXPECT_EQ(soft.status, 1);
        EXPECT_NE(soft.output.find(c.error == 6 ? "Illegal number base\n" : "Numbers too big\n"), std::string::npos);
        EXPECT_NE(soft.output.find("KORVEX error from routine korsys\n"), std::string::npos);
    }
}

TEST(Korsys, KorvarBeforeSetUpIsReported) {
    if (lib.lib_active) kordone();
    // With the library down, korvar reports under its own name that korsys was never called.
    const auto result = run_in_child([] { korvar(0); });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output,
              "\nKORVEX error from routine korvar\n"
              "              called from your program\n"
              "KORVEX not initialised - no call to korsys()\n");
}

TEST(Numbers, IntsetAndLongset) {
    restart(20, 10);  // base 10000 (16-bit) or 10^9 (32-bit)
    owned_number x = new_number();
    // At base 10000, 32768 is 3 * 10000 + 2768: the low word comes first after the length word,
    // whose sign bit marks the value negative.
    intset(-32768, x);
    EXPECT_EQ(to_mpz(x), -32768);
    EXPECT_TRUE(x[0] & lib.sign_bit);
    if (word_size_bits == 16) {
        EXPECT_EQ(x[1], 2768);
        EXPECT_EQ(x[2], 3);
    }
    longset(-2147483647 - 1, x);
    EXPECT_EQ(to_mpz(x), mpz_class("-2147483648"));
    // In the full binary base the same value fits one word, so the length word is 1 with the sign
    // bit set.
    restart(-32, 0);
    owned_number y = new_number();
    intset(-32768, y);
    EXPECT_EQ(y[0], static_cast<mpword>(1 | lib.sign_bit));
    EXPECT_EQ(y[1], 32768);
    // 0x12345678 takes two 16-bit words or one 32-bit word.
    longset(0x12345678, y);
    EXPECT_EQ(to_mpz(y), 0x12345678);
    EXPECT_EQ(static_cast<int>(y[0] & lib.part_mask), word_size_bits == 16 ? 2 : 1);
    intset(0, y);
    // Zero has no negative form: setsign(-1) leaves the length word at 0, and numsign reports 1.
    setsign(-1, y);
    EXPECT_EQ(y[0], 0u);
    EXPECT_EQ(numsign(y), 1);
}

// A number held in more than one word comes out as 16384 with its sign, whatever its size: 12000
// is two words at base 10000 on 16-bit builds, but one word at 10^9 on 32-bit ones.
TEST(Numbers, NumintClampsByWordCount) {
    const struct {
        mpword base;
        const char* value;
        int expected;
    } cases[] = {
        {0, "0", 0},           {0, "16383", 16383},         {0, "16384", 16384},
        {0, "-16383", -16383}, {0, "-99999999999", -16384}, {10, "12000", word_size_bits == 16 ? 16384 : 12000},
        {10, "9999", 9999}};
    for (const auto& c : cases) {
        restart(20, c.base);
        owned_number x = new_number();
        from_mpz(mpz_class(c.value), x);
        EXPECT_EQ(numint(x), c.expected) << c.value << " in base " << c.base;
    }
}

TEST(RandomGenerator, SeedsReproducibly) {
    rng_seed(0);
    std::uint32_t first[100];
    for (auto& value : first) value = rng_next();
    rng_seed(12345);
    const std::uint32_t other = rng_next();
    restart(10, 0);  // korsys seeds with 0
    // korsys's own seeding replays the sequence that rng_seed(0) gave.
    for (std::uint32_t value : first) ASSERT_EQ(rng_next(), value);
    rng_seed(12345);
    EXPECT_EQ(rng_next(), other);
    // A different seed gives a different first value.
    EXPECT_NE(other, first[0]);
}

// Every value after the first block obeys x(n) = x(n-24) - x(n-37) - borrow.
TEST(RandomGenerator, FollowsTheLaggedRecurrence) {
    const std::uint32_t seed = 987654321u;
    rng_seed(seed);
    std::vector<std::uint32_t> out;
    out.reserve(200);
    for (int i = 0; i < 200; ++i) out.push_back(rng_next());
    int matches = 0;
    // The first 37 outputs have no pair of lagged values before them, so checking starts at index
    // 37.
    for (std::size_t n = 37; n < out.size(); ++n) {
        // Unsigned subtraction wraps modulo 2^32 as the recurrence does; the borrow is 0 or 1, so
        // out[n] is either base or one below it.
        const std::uint32_t base = out[n - 24] - out[n - 37];
        if (out[n] == base || out[n] == base - 1) ++matches;
    }
    EXPECT_EQ(matches, static_cast<int>(out.size()) - 37);
}

}  // namespace

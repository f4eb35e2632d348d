// Moving numbers between word bases, and single digits inside the words.
#include <gtest/gtest.h>

#include <internal.h>

#include <string>
#include <vector>

#include "child.h"
#include "oracle.h"
#include "owned_test_number.h"

using namespace korvex;
using namespace korvex_test;

namespace {

// "n/d" of a flash number, "n" of an integer, read in the current word base.
std::string value_of(bignum x) {
    if (!isflash(x)) return to_mpz(x).get_str();
    ftop(x, internals.scratch2);
    fbottom(x, internals.scratch3);
    return to_mpz(internals.scratch2).get_str() + "/" + to_mpz(internals.scratch3).get_str();
}

// Packs n/d into x in the current word base.
void set_fraction(const mpz_class& n, const mpz_class& d, bignum x) {
    from_mpz(n, internals.scratch2);
    from_mpz(d, internals.scratch3);
    fpack(internals.scratch2, internals.scratch3, x);
}

TEST(Cbase, BothWaysBetweenFullAndOtherBases) {
    gmp_randclass rng{gmp_randinit_default};
    // A full-base library and a base-10 one; the other side is each base below.
    for (const config& c : {config{-254, 0, "full"}, config{508, 10, "base10"}}) {
        start_library(c);
        lib.soft_errors = 1;
        owned_number x = new_number(), y = new_number();
        for (int other : {0, 10, 3, 16, 60, 200, 256}) {
            const mpword home = lib.word_base;
            for (int trial = 0; trial < 30; ++trial) {
                const int top =
                    1 + static_cast<int>(random_below(
                            rng, lib.max_words / 3));  // denominators stay within the length word in base 200
                const mpz_class n = (trial % 2 ? -1 : 1) * mpz_class(random_words(rng, top, trial % 3 == 0));
                const mpz_class d = trial % 4 == 0 ? mpz_class(1) : mpz_class(random_words(rng, top, false) + 2);
                set_fraction(n, d, x);
                const std::string want = value_of(x);
                SCOPED_TRACE(testing::Message() << c.name << " to base " << other << ": " << want);

                // There in a double-length number, as the text routines do ...
                fixbase(static_cast<mpword>(other));
                const mpword away = lib.word_base;
                {
                    size_check_off wide;
                    cbase(x, home, internals.scratch5);
                    ASSERT_EQ(lib.err_code, 0);
                    ASSERT_EQ(value_of(internals.scratch5), want);
                }
                // ... and back, into x itself.
                fixbase(c.base);
                cbase(internals.scratch5, away, y);
                ASSERT_EQ(lib.err_code, 0);
                ASSERT_EQ(value_of(y), want);
                cbase(x, home, x);
                ASSERT_EQ(value_of(x), want);
            }
        }
    }
}

TEST(Cbase, WordsOfAKnownValue) {
    start_library({10, 0, "full"});
    owned_number x = new_number(), y = new_number();
    from_mpz(mpz_class("4294967295"), x);  // 2^32 - 1
    fixbase(10);
    cbase(x, 0, y);
    // Least significant word first.
    const std::vector<unsigned long> words =
        word_size_bits == 16 ? std::vector<unsigned long>{7295, 9496, 42} : std::vector<unsigned long>{294967295, 4};
    ASSERT_EQ(intlen(y), static_cast<int>(words.size()));
    for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(y[i + 1], words[i]);
    fixbase(0);
    cbase(y, static_cast<mpword>(word_size_bits == 16 ? 10000 : 1000000000), x);
    EXPECT_EQ(to_mpz(x), mpz_class("4294967295"));

    // Into its own base: a plain copy that makes no trace entry.
    const auto result = run_in_child([&] {
        lib.trace_print = 1;
        cbase(x, 0, y);
    });
    EXPECT_EQ(result.output, "");
}

TEST(Cbase, OverflowIsReportedWhileTheSizeIsChecked) {
    start_library({10, 0, "full"});
    lib.soft_errors = 1;
    owned_number x = new_number(), y = new_number();
    mpz_class most = 1;
    most <<= word_size_bits * lib.max_words;
    from_mpz(most - 1, x);  // needs more than max_words words of 10000 or 10^9
    fixbase(10);
    cbase(x, 0, y);
    EXPECT_EQ(lib.err_code, error_overflow);
}

TEST(Digits, ReadCountAndSet) {
    start_library({40, 10, "base10"});
    lib.soft_errors = 1;
    owned_number x = new_number();
    from_mpz(12345, x);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(digitat(x, static_cast<std::int16_t>(i)), 6 - i);
    EXPECT_EQ(digitat(x, 6), 0);
    EXPECT_EQ(digitat(x, 400), 0);  // far beyond the number's words
    EXPECT_EQ(digitcount(x), 5);

    intset(-12, x);
    putdig(7, x, 3);
    EXPECT_EQ(to_mpz(x), -712);
    putdig(0, x, 3);
    EXPECT_EQ(to_mpz(x), -12);
    EXPECT_EQ(intlen(x), 1);
    const std::int16_t last = static_cast<std::int16_t>(lib.max_words * lib.word_digits);
    putdig(9, x, last);
    EXPECT_EQ(digitcount(x), last);
    EXPECT_EQ(lib.err_code, 0);
    putdig(9, x, static_cast<std::int16_t>(last + 1));
    EXPECT_EQ(lib.err_code, error_overflow);
    lib.err_code = 0;
    {
        size_check_off wide;
        putdig(1, internals.scratch0, static_cast<std::int16_t>(2 * last));
        EXPECT_EQ(lib.err_code, 0);
        putdig(1, internals.scratch0, static_cast<std::int16_t>(2 * last + 1));
        EXPECT_EQ(lib.err_code, error_overflow);
    }

    // Bytes in full-base words: digit 1 is the low byte of word 1.
    start_library({20, 256, "bytes"});
    x = new_number();
    from_mpz(0x1234, x);
    EXPECT_EQ(digitat(x, 1), 0x34);
    EXPECT_EQ(digitat(x, 2), 0x12);
    putdig(0xAB, x, 2);
    EXPECT_EQ(to_mpz(x), 0xAB34);
    EXPECT_EQ(digitcount(x), 2);
}

}  // namespace

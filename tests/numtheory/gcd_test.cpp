// GCDs and inverses against GMP, and the word routines checked over every
// residue of a few small primes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <internal.h>

#include "fixture.h"
#include "oracle.h"

using namespace korvex;
using namespace korvex_test;

namespace {

class Gcd : public configured_test<5> {
protected:
    // Pairs with a large common factor now and then, so that the gcd itself
    // runs to several words.
    void random_pair(mpz_class& a, mpz_class& b) {
        auto value = [&](int most) {
            return random_words(rng, 1 + static_cast<int>(random_below(rng, most)), rng.get_z_range(3) == 0);
        };
        a = value(lib.max_words);
        b = value(lib.max_words);
        if (rng.get_z_range(3) == 0) {
            const mpz_class g = value(lib.max_words / 2);
            a = value(lib.max_words / 2) * g;
            b = value(lib.max_words / 2) * g;
        }
        if (rng.get_z_range(2) == 0) a = -a;
        if (rng.get_z_range(4) == 0) b = -b;
    }
};

std::int16_t clamped(const mpz_class& g) { return g < 16384 ? static_cast<std::int16_t>(g.get_si()) : 16384; }

TEST_P(Gcd, EgcdMatchesGmp) {
    bignum x = v[0], y = v[1], z = v[2];
    for (int trial = 0; trial < 400; ++trial) {
        mpz_class a, b, g;
        random_pair(a, b);
        mpz_gcd(g.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        from_mpz(a, x);
        from_mpz(b, y);
        ASSERT_EQ(egcd(x, y, z), clamped(g)) << a << ", " << b;
        ASSERT_EQ(to_mpz(z), g) << a << ", " << b;
        ASSERT_EQ(to_mpz(x), a);
        egcd(x, y, y);
        ASSERT_EQ(to_mpz(y), g);
    }
}

// Pairs that stress the leading-part steps: runs of quotient 1 (consecutive
// Fibonacci numbers), one huge quotient, all-ones words, a common factor as
// long as the numbers, and zero and one on either side.
TEST_P(Gcd, EgcdOnHardPairs) {
    bignum x = v[0], y = v[1], z = v[2];
    const auto power = [](int k) {
        mpz_class p = 1;
        for (int i = 0; i < k; ++i) p *= internal_base();
        return p;
    };
    const mpz_class capacity = power(lib.max_words);
    std::vector<std::pair<mpz_class, mpz_class>> pairs;
    // Consecutive Fibonacci numbers, the larger (f1) below the capacity.
    for (mpz_class f0 = 0, f1 = 1; f1 < capacity; f0 += f1, std::swap(f0, f1)) pairs.emplace_back(f1, f0);
    for (int k = 1; k <= lib.max_words; ++k) {
        const mpz_class all_ones = power(k) - 1;
        pairs.emplace_back(all_ones, all_ones - 1);
        pairs.emplace_back(all_ones, (all_ones >> 1) | 1);
        pairs.emplace_back(all_ones, 3);
        // A common factor of (k+1)/2 words times one of the rest: k words at most.
        const mpz_class g = random_words(rng, (k + 1) / 2, false);
        if (k > 1) pairs.emplace_back(g * random_words(rng, k / 2, true), g);
        if (2 * k <= lib.max_words) pairs.emplace_back(g * (g + 1), g * (g - 1));
    }
    const mpz_class big = capacity - 1;
    for (const mpz_class& other : {mpz_class(0), mpz_class(1), big, mpz_class(big / 7)}) {
        pairs.emplace_back(big, other);
        pairs.emplace_back(other, big);
    }
    pairs.emplace_back(0, 0);
    for (const auto& [a, b] : pairs) {
        const mpz_class g = gcd(a, b);
        from_mpz(a, x);
        from_mpz(b, y);
        ASSERT_EQ(egcd(x, y, z), clamped(g)) << a << ", " << b;
        ASSERT_EQ(to_mpz(z), g) << a << ", " << b;
    }
}

TEST_P(Gcd, XgcdGivesBezoutWithTheCoefficientInRange) {
    bignum x = v[0], y = v[1], xd = v[2], yd = v[3], z = v[4];
    for (int trial = 0; trial < 400; ++trial) {
        mpz_class a, b, g;
        random_pair(a, b);
        b = abs(b);
        mpz_gcd(g.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        from_mpz(a, x);
        from_mpz(b, y);
        ASSERT_EQ(xgcd(x, y, xd, yd, z), clamped(g)) << a << ", " << b;
        const mpz_class s = to_mpz(xd), t = to_mpz(yd);
        ASSERT_EQ(to_mpz(z), g);
        ASSERT_EQ(a * s + b * t, g) << a << ", " << b;
        ASSERT_TRUE(s >= 0 && s < b) << s << " for " << a << ", " << b;
        // The inverse form: one number for everything.
        from_mpz(a, xd);
        const std::int16_t r = xgcd(xd, y, xd, xd, xd);
        ASSERT_EQ(r == 1, g == 1);
        if (g == 1) {
            mpz_class inverse;
            mpz_invert(inverse.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
            ASSERT_EQ(to_mpz(xd), inverse) << a << " mod " << b;
        }
    }
}

TEST_P(Gcd, XgcdWithHugeQuotientsNearAFullSizeModulus) {
    // y = k*c + r with c of two words and r of one: after y mod c = r comes
    // the full division of c by r, whose product B*T has as many words as a
    // number can hold.
    bignum x = v[0], y = v[1], xd = v[2], yd = v[3], z = v[4];
    for (int trial = 0; trial < 40; ++trial) {
        const mpz_class c = random_words(rng, 2), k = random_words(rng, lib.max_words - 2);
        const mpz_class r = 2 + random_below(rng, 1000), m = k * c + r;
        if (mpz_sizeinbase(m.get_mpz_t(), 2) > mpz_sizeinbase(k.get_mpz_t(), 2) + mpz_sizeinbase(c.get_mpz_t(), 2))
            continue;
        from_mpz(c, x);
        from_mpz(m, y);
        xgcd(x, y, xd, yd, z);
        mpz_class g;
        mpz_gcd(g.get_mpz_t(), c.get_mpz_t(), m.get_mpz_t());
        ASSERT_EQ(to_mpz(z), g);
        ASSERT_EQ(c * to_mpz(xd) + m * to_mpz(yd), g) << c << ", " << m;
    }
}

TEST_P(Gcd, SmallCases) {
    bignum x = v[0], y = v[1], t = v[2], yd = v[3], z = v[4];
    struct gcd_case {
        std::int32_t a, b, g;
    };
    for (const gcd_case& c : {gcd_case{0, 0, 0}, {-12, 18, 6}, {12, 0, 12}, {0, -5, 5}, {1, 1, 1}}) {
        longset(c.a, x);
        longset(c.b, y);
        EXPECT_EQ(egcd(x, y, z), c.g);
        EXPECT_EQ(to_mpz(z), c.g);
    }
    struct inverse_case {
        std::int32_t a, m, inverse;
    };
    for (const inverse_case& c : {inverse_case{3, 7, 5}, {-3, 7, 2}, {1, 2, 1}}) {
        longset(c.a, t);
        longset(c.m, y);
        EXPECT_EQ(xgcd(t, y, t, t, t), 1);
        EXPECT_EQ(to_mpz(t), c.inverse) << c.a << " mod " << c.m;
    }
    longset(240, x);
    longset(46, y);
    EXPECT_EQ(xgcd(x, y, t, yd, z), 2);
    EXPECT_EQ(240 * to_mpz(t) + 46 * to_mpz(yd), 2);
}

INSTANTIATE_TEST_SUITE_P(Configs, Gcd, ::testing::ValuesIn(arithmetic_configs()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GcdInSmallWordBases, CoefficientSumsCarryPastTheirWords) {
    // In a word base below twice the cofactor bound, a*A + b*B can take two
    // words more than A and B: these pairs once lost that carry.
    struct pair_case {
        std::int16_t digits;
        mpword base;
        const char *x, *y;
    };
    const pair_case cases[] = {
        {50, 10, "500000009998", "999900010001"},
        {50, 10, "575605349894", "274916405669"},
        {50, 200, "793868523518", "183122601413"},
        {100, 10, "95268793264308733616938912959938882526219239", "88437923355988181812948743617725357811427003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "korsys(" << c.digits << ", " << c.base << "): " << c.x << ", " << c.y);
        start_library({c.digits, c.base, "small base"});
        lib.soft_errors = 1;  // a report must fail the test, not end it
        owned_number x = new_number(), y = new_number(), xd = new_number(), yd = new_number(), t = new_number();
        const mpz_class a(c.x), b(c.y);
        mpz_class inverse;
        ASSERT_NE(mpz_invert(inverse.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t()), 0);
        from_mpz(a, x);
        from_mpz(b, y);
        from_mpz(a, t);
        EXPECT_EQ(xgcd(t, y, t, t, t), 1);
        EXPECT_EQ(to_mpz(t), inverse);
        EXPECT_EQ(xgcd(x, y, xd, yd, t), 1);
        EXPECT_EQ(a * to_mpz(xd) + b * to_mpz(yd), 1);
        EXPECT_EQ(lib.err_code, 0);
    }
}

// The word routines work on signed words modulo numbers below 2^31 and are
// used in the 32-bit build.
class WordModular : public ::testing::Test {
protected:
    void SetUp() override {
        if constexpr (word_size_bits != 32) GTEST_SKIP() << "32-bit words only";
    }
};

TEST_F(WordModular, EveryResidueOfSmallPrimes) {
    // 3 mod 4, 5 mod 8 and 1 mod 8 (Tonelli-Shanks, with two and four
    // factors of two in p - 1 beyond the third).
    for (mpword p : {3u, 7u, 11u, 13u, 29u, 17u, 41u, 97u, 193u, 257u, 65537u}) {
        for (mpword a = 0; a < p; ++a) {
            const mpword inverse = wordinvmod(a, p);
            if (a != 0) {
                ASSERT_EQ(static_cast<std::uint64_t>(a) * inverse % p, 1u) << a << " mod " << p;
            }
            const mpword root = wordsqrtmod(a, p);
            const bool square = a == 0 || wordpowmod(a, (p - 1) / 2, p) == 1;
            if (square) {
                ASSERT_EQ(static_cast<std::uint64_t>(root) * root % p, a) << "root of " << a << " mod " << p;
            } else {
                ASSERT_EQ(root, 0u) << a << " mod " << p;
            }
            if (p > 1000 && a > 300) a += 997;  // a sample of the large prime
        }
    }
    EXPECT_EQ(wordinvmod(0, 7), 0u);
    EXPECT_EQ(wordsqrtmod(2, 7), 4u);
    EXPECT_EQ(wordsqrtmod(3, 7), 0u);
}

TEST_F(WordModular, SignedOperandsAndPowersMatchGmp) {
    gmp_randclass rng{gmp_randinit_default};
    for (int trial = 0; trial < 2000; ++trial) {
        const auto m = static_cast<mpword>(2 + random_below(rng, 0x7FFFFFFEul));
        const auto a = static_cast<mpword>(random_below(rng, 0xFFFFFFFFul)),
                   b = static_cast<mpword>(random_below(rng, 0xFFFFFFFFul));
        const auto n = static_cast<mpword>(random_below(rng, 0x7FFFFFFFul));
        const mpz_class sa = static_cast<long>(static_cast<std::int32_t>(a)),
                        sb = static_cast<long>(static_cast<std::int32_t>(b));
        mpz_class want = sa * sb;
        mpz_fdiv_r_ui(want.get_mpz_t(), want.get_mpz_t(), m);
        ASSERT_EQ(wordmulmod(a, b, m), want.get_ui());
        mpz_class base = sa, power;
        mpz_fdiv_r_ui(base.get_mpz_t(), base.get_mpz_t(), m);
        mpz_powm_ui(power.get_mpz_t(), base.get_mpz_t(), n, mpz_class(static_cast<unsigned long>(m)).get_mpz_t());
        ASSERT_EQ(wordpowmod(a, n, m), base == 0 ? 0u : power.get_ui());
    }
}

TEST(SmallGcd, Cases) {
    EXPECT_EQ(smallgcd(12, 18), 6);
    EXPECT_EQ(smallgcd(0, 5), 5);
    EXPECT_EQ(smallgcd(5, 0), 5);
    EXPECT_EQ(smallgcd(-12, 18), 6);
    EXPECT_EQ(smallgcd(12, -18), -6);
    EXPECT_EQ(smallgcd(32767, 16383), 1);
}

}  // namespace

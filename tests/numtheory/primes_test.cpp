// The small-prime table, the primality test and the next-prime search, against
// GMP on random numbers, primes and composites built to fool weak tests.
#include <gtest/gtest.h>

#include <internal.h>

#include "oracle.h"
#include "owned_test_number.h"

using namespace korvex;
using namespace korvex_test;

namespace {

class Primes : public ::testing::Test {
protected:
    void SetUp() override {
        // The sizes the programs use: 32 bytes in the 32-bit build, 100 words in the 16-bit one.
        start_library(word_size_bits == 32 ? config{-32, 0, "factor"} : config{200, 256, "enrol"});
        x = new_number();
        y = new_number();
    }
    int is_prime(const mpz_class& n) {
        from_mpz(n, x);
        return isprime(x);
    }
    bool gmp_prime(const mpz_class& n) { return mpz_probab_prime_p(n.get_mpz_t(), 30) != 0; }
    mpz_class random_bits(int bits) {
        mpz_class n = rng.get_z_bits(bits);
        return n;
    }

    gmp_randclass rng{gmp_randinit_default};
    owned_number x, y;
};

int table_length() {
    int n = 0;
    while (lib.small_primes[n] != 0) ++n;
    return n;
}

TEST_F(Primes, TableHoldsThePrimesUpToItsEnd) {
    for (std::int16_t maxp : {1, 1000, 4000, 15000}) {
        gprime(maxp);
        const int n = table_length();
        mpz_class p = 2;
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(lib.small_primes[i], p.get_si()) << "entry " << i << " of gprime(" << maxp << ")";
            mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
        }
        const int end = maxp < 1000 ? 1001 : maxp + 1 + maxp % 2;
        EXPECT_LE(lib.small_primes[n - 1], end);
        EXPECT_GT(p, end) << "a prime is missing at the end of gprime(" << maxp << ")";
    }
    gprime(1000);
    EXPECT_EQ(table_length(), 168);
    gprime(4000);
    EXPECT_EQ(lib.small_primes[table_length() - 1], 4001);
    gprime(0);
    EXPECT_EQ(lib.small_primes, nullptr);
    intset(997, x);
    EXPECT_EQ(isprime(x), 1);  // rebuilds the table
    EXPECT_EQ(table_length(), 168);

    lib.soft_errors = 1;
    gprime(16384);
    EXPECT_EQ(lib.err_code, error_out_of_space);
    EXPECT_EQ(table_length(), 168);  // the old table stays
}

TEST_F(Primes, SmallNumbersAndTheTableBoundary) {
    for (int n = -10; n < 3000; ++n) ASSERT_EQ(is_prime(n), n > 1 && gmp_prime(n)) << n;
    // Squares of primes above the table get past trial division.
    for (long p : {1009L, 1013L, 4093L, 65521L}) EXPECT_EQ(is_prime(mpz_class(p) * p), 0) << p << " squared";
    EXPECT_EQ(is_prime(mpz_class(1009) * 1013), 0);
}

TEST_F(Primes, HardCompositesAreRejected) {
    // With the default rounds the bases are 3, 5, ..., 17: each strong
    // pseudoprime here fools the bases up to the one before its last.
    const char* composites[] = {
        "561",           "41041", "825265", "321197185",  // Carmichael numbers
        "25326001",                                       // strong pseudoprime to 2, 3 and 5
        "3215031751",                                     // ... to 2, 3, 5 and 7
        "2152302898747",                                  // ... to every base up to 11
        "3474749660383",                                  // ... to every base up to 13
    };
    for (const char* text : composites) EXPECT_EQ(is_prime(mpz_class(text)), 0) << text;
}

TEST_F(Primes, RandomNumbersAndPrimesMatchGmp) {
    const int most_bits = word_size_bits == 32 ? 255 : 700;
    for (int trial = 0; trial < 300; ++trial) {
        const int bits = 2 + static_cast<int>(random_below(rng, most_bits));
        mpz_class n = random_bits(bits);
        if (trial % 3 == 0) mpz_nextprime(n.get_mpz_t(), n.get_mpz_t());
        if (mpz_sizeinbase(n.get_mpz_t(), 2) > static_cast<std::size_t>(most_bits)) continue;
        ASSERT_EQ(is_prime(n), gmp_prime(n)) << n;
        if (trial % 3 == 1) {
            mpz_class p = random_bits(bits / 2 + 1), q = random_bits(bits / 2 + 1);
            mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
            mpz_nextprime(q.get_mpz_t(), q.get_mpz_t());
            ASSERT_EQ(is_prime(p * q), 0) << p << " * " << q;
        }
    }
}

TEST_F(Primes, NextPrimeMatchesGmp) {
    struct next_case {
        std::int32_t x, next;
    };
    for (const next_case& c : {next_case{-5, 2}, {0, 2}, {1, 2}, {2, 3}, {13, 17}, {14, 17}, {996, 997}}) {
        longset(c.x, x);
        nxprime(x, y);
        EXPECT_EQ(to_mpz(y), c.next) << c.x;
    }
    for (int trial = 0; trial < 40; ++trial) {
        const mpz_class n = random_bits(word_size_bits == 32 ? 200 : 500);
        mpz_class want;
        mpz_nextprime(want.get_mpz_t(), n.get_mpz_t());
        from_mpz(n, x);
        nxprime(x, x);
        ASSERT_EQ(to_mpz(x), want) << n;
    }
}

TEST_F(Primes, ZeroRoundsTrustTrialDivision) {
    lib.prime_rounds = 0;
    EXPECT_EQ(is_prime(mpz_class(1009) * 1013), 1);
    EXPECT_EQ(is_prime(mpz_class(1001)), 0);
}

// A composite the library's own table cannot catch, in a non-full base.
TEST(PrimesInOtherBases, StrongTestWorksInEveryBase) {
    for (const config& c : arithmetic_configs()) {
        start_library(c);
        owned_number x = new_number();
        const mpz_class prime("170141183460469231731687303715884105727");  // 2^127 - 1
        from_mpz(prime, x);
        EXPECT_EQ(isprime(x), 1) << c.name;
        from_mpz(mpz_class("3474749660383"), x);
        EXPECT_EQ(isprime(x), 0) << c.name;
    }
}

}  // namespace

// The key arithmetic called directly and checked against GMP.
#include <gtest/gtest.h>

#include <enrol.h>

#include "key_check.h"

using namespace korvex;

namespace {

mpz_class to_mpz(bignum x) {
    mpz_class v = 0;
    for (int i = x[0] & lib.part_mask; i >= 1; --i) v = (v << word_size_bits) + x[i];
    return (x[0] & lib.sign_bit) ? mpz_class(-v) : v;
}

void from_mpz(mpz_class v, bignum x) {
    const bool negative = v < 0;
    if (negative) v = -v;
    numzero(x);
    int n = 0;
    for (; v > 0; v >>= word_size_bits) x[++n] = static_cast<mpword>(mpz_class(v & 0xFFFF).get_ui());
    x[0] = static_cast<mpword>(n | (negative ? lib.sign_bit : 0));
}

class KeyArithmetic : public ::testing::Test {
protected:
    void SetUp() override {
        korsys(200, 256);
        gprime(15000);
        x = korvex_apps::new_number();
        y = korvex_apps::new_number();
        z = korvex_apps::new_number();
    }
    void TearDown() override { kordone(); }
    korvex_apps::owned_number x, y, z;
};

// n with chosen bytes (least significant first) equal to the mixing text, so
// that the mixed bytes hold zeros: at the top, in the middle, and none.
mpz_class modulus_with_zero_bytes(std::size_t length, const std::string& mix, const std::vector<std::size_t>& zero_at) {
    std::string bytes(length, '\x5a');
    bytes.back() = '\x9c';  // keeps the top byte non-zero
    for (std::size_t i : zero_at) bytes[i] = mix[i];
    mpz_class n = 0;
    for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) n = n * 256 + static_cast<unsigned char>(*it);
    return n;
}

TEST_F(KeyArithmetic, IdmixMatchesTheIndependentCheck) {
    const std::string long_text(36, 'T');
    struct mix_case {
        std::size_t length;
        std::string text;
        std::vector<std::size_t> zero_at;
    } cases[] = {
        {64, "Alice Example", {}},
        {64, "Alice Example", {0, 1, 33}},  // zeros at the most significant end and inside
        {65, long_text, {40, 63}},
        {10, "short modulus", {0, 5}},  // n shorter than the prefix
        {64, "", {2}},
    };
    for (const mix_case& c : cases) {
        const mpz_class n = modulus_with_zero_bytes(c.length, enrol_test::published_prefix + c.text, c.zero_at);
        from_mpz(n, x);
        enrol::idmix(c.text, x, y);
        EXPECT_EQ(to_mpz(y), enrol_test::mixed_identity(c.text, n)) << "n of " << c.length << " bytes, text " << c.text;
        EXPECT_EQ(to_mpz(x), n) << "n must be left unchanged";
    }
}

TEST_F(KeyArithmetic, NetprimeMakesSafePrimesInTheRightClass) {
    const struct {
        int flag;
        long start;
        long residue;
    } cases[] = {{0, 0, 11}, {1, 0, 23}, {0, 987654321, 11}, {1, 5, 23}};
    rng_seed(42);
    for (const auto& c : cases) {
        from_mpz(c.start, x);
        enrol::netprime(y, x, 20, c.flag);
        const mpz_class p = to_mpz(y);
        const mpz_class r = (p - 1) / 2;
        EXPECT_EQ(mpz_class(p % 24), c.residue) << p;
        EXPECT_GT(mpz_probab_prime_p(p.get_mpz_t(), 30), 0) << p;
        EXPECT_GT(mpz_probab_prime_p(r.get_mpz_t(), 30), 0) << r;
        EXPECT_GE(r, mpz_class("10000000000000000000") + c.start) << "r starts above the random 20-digit number";
    }
}

TEST_F(KeyArithmetic, SuitablePrimesAreDistinctPrimesTwoModThree) {
    const struct {
        long p, q;
        bool suitable;
    } cases[] = {
        {1019, 1439, true},
        {1019, 1019, false},
        {1019, 1457, false} /* 31 * 47 */,
        {1019, 1453, false} /* prime, 1 mod 3 */,
        {0, 1439, false},
        {-1019, 1439, false},
    };
    for (const auto& c : cases) {
        from_mpz(c.p, x);
        from_mpz(c.q, y);
        EXPECT_EQ(enrol::suitable_primes(x, y), c.suitable) << c.p << ", " << c.q;
    }
}

TEST_F(KeyArithmetic, LongestStartNumberGivesPrimesThatCarryKeys) {
    // netprime makes p = 2r + 1 with r a little above the start number plus a
    // random number of at most 80 digits: primes above twice that bound for the
    // longest start number taken must still give keys that verify.
    mpz_class start_top, random_top;
    mpz_ui_pow_ui(start_top.get_mpz_t(), 10, enrol::max_start_digits);
    mpz_ui_pow_ui(random_top.get_mpz_t(), 10, 81);
    const auto prime_above = [](mpz_class x, unsigned long residue) {
        do mpz_nextprime(x.get_mpz_t(), x.get_mpz_t());
        while (mpz_fdiv_ui(x.get_mpz_t(), 24) != residue);
        return x;
    };
    const mpz_class p = prime_above(2 * (start_top + random_top), 11);
    const mpz_class q = prime_above(p, 23);
    const std::string text = "Largest network member";

    lib.soft_errors = 1;  // an overflow fails the test instead of ending it
    enrol::key_numbers k;
    from_mpz(p, k.net_primes[0]);
    from_mpz(q, k.net_primes[1]);
    enrol::set_up_keys(k);
    enrol::make_member_key(k, text);
    EXPECT_EQ(lib.err_code, 0);
    const mpz_class n = p * q;
    mpz_class cube;
    mpz_powm_ui(cube.get_mpz_t(), to_mpz(k.member_key).get_mpz_t(), 3, n.get_mpz_t());
    EXPECT_EQ(to_mpz(k.net_modulus), n);
    EXPECT_EQ(cube, enrol_test::mixed_identity(text, n));
}

}  // namespace

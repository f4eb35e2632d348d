// The stages past the fixed methods: numbers those leave unsplit end fully
// factored, and the self-initialising sieve's relations and dependencies
// hold what the square root step relies on.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <map>
#include <string>
#include <vector>

#include "factor_runner.h"
#include "oracle.h"
#include "siqs.h"

using namespace korvex;
using namespace korvex_test;
using namespace factor_test;

namespace {

class GoesFurther : public ::testing::TestWithParam<fixture_number> {};

TEST_P(GoesFurther, EveryFactorPrimeAndTheProductTheNumber) {
    const fixture_number& f = GetParam();
    const auto run = run_factor({f.n}, 600);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> printed = prime_factors(run.output);
    EXPECT_EQ(printed, f.factors) << run.output;
    mpz_class product = 1;
    for (const std::string& p : printed) {
        EXPECT_NE(mpz_probab_prime_p(mpz_class(p).get_mpz_t(), 30), 0) << p;
        product *= mpz_class(p);
    }
    EXPECT_EQ(product, mpz_class(f.n));
    EXPECT_EQ(run.output.find("composite factor"), std::string::npos);
    EXPECT_EQ(run.output.find("I give up"), std::string::npos);
    // Powers of primes end at their root; the rest reach a sieve.
    const bool prime_power = f.kind == "square" || f.kind == "cube";
    EXPECT_NE(run.output.find("now looking for a perfect power\n"), std::string::npos);
    EXPECT_EQ(run.output.find("quadratic sieve") == std::string::npos, prime_power) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Fixture, GoesFurther, ::testing::ValuesIn(std::vector<fixture_number>([] {
                             std::vector<fixture_number> all;
                             for (const char* kind : {"semiprime45", "semiprime50", "semiprime55", "square", "cube",
                                                      "squared_semiprime", "three", "small_times_composite"}) {
                                 const auto some = load_numbers(kind, "further_numbers.txt");
                                 all.insert(all.end(), some.begin(), some.end());
                             }
                             return all;
                         }())),
                         [](const auto& info) { return info.param.kind; });

korvex_apps::owned_number number_from(const mpz_class& v) {
    korvex_apps::owned_number x = korvex_apps::new_number();
    from_mpz(v, x);
    return x;
}

TEST(SelfInitialisingSieve, RelationsHoldAndDependenciesAreEven) {
    start_library({-32, 0, "factor"});
    // A 50-digit semiprime: several A values and every Gray-code step of
    // each, with cofactors of two large primes allowed.
    const mpz_class n("75315989032829710721581612208289142623722500718719");
    sq = siqs_state{};
    sq.n = number_from(n);
    siqs_params par = siqs_params_for(166);
    par.two_large = true;
    par.slack_bits = 6;
    siqs_setup(par);
    while (sq.cycles.size() < static_cast<std::size_t>(sq.fb) + 64) {
        siqs_new_a();
        const unsigned polys = 1u << (sq.s - 1);
        for (unsigned i = 0; i < polys; ++i) {
            siqs_sieve_polynomial();
            if (i + 1 < polys) siqs_next_b(i);
        }
    }
    ASSERT_GT(sq.rels.size(), 0u);

    // y^2 = A Q(x) (mod N), and A Q(x) is the product of the relation's
    // factor-base primes (index 0 standing for -1) and its large prime.
    for (const siqs_relation& rel : sq.rels) {
        const mpz_class y = to_mpz(const_cast<mpword*>(rel.y.data()));
        mpz_class rhs = mpz_class(rel.lp[0]) * rel.lp[1];
        for (std::uint32_t f : rel.factors) rhs *= f == 0 ? mpz_class(-1) : mpz_class(sq.prime[f]);
        EXPECT_EQ(mpz_class((y * y - rhs) % n), 0) << "relation with large primes " << rel.lp[0] << " " << rel.lp[1];
        for (std::uint32_t lp : rel.lp) {
            EXPECT_LT(lp, sq.lp_bound);
            EXPECT_TRUE(lp == 1 || mpz_probab_prime_p(mpz_class(lp).get_mpz_t(), 30)) << lp;
        }
    }

    // Every cycle has each large prime an even number of times, and every
    // dependency gives each factor-base prime an even exponent.
    for (const auto& cycle : sq.cycles) {
        std::map<std::uint32_t, int> large;
        for (std::uint32_t r : cycle)
            for (std::uint32_t lp : sq.rels[r].lp) large[lp] += lp != 1;
        for (const auto& [lp, times] : large) EXPECT_EQ(times % 2, 0) << lp;
    }
    const auto deps = siqs_dependencies();
    ASSERT_FALSE(deps.empty());
    for (const auto& dep : deps) {
        std::vector<int> count(sq.fb, 0);
        for (std::uint32_t c : dep)
            for (std::uint32_t r : sq.cycles[c])
                for (std::uint32_t f : sq.rels[r].factors) ++count[f];
        for (int i = 0; i < sq.fb; ++i) EXPECT_EQ(count[i] % 2, 0) << "prime index " << i;
    }
}

TEST(SelfInitialisingSieve, WordPrimesAndSplits) {
    // Carmichael numbers, strong pseudoprimes to small bases, primes near
    // 2^32 and 2^64, squares and products of two primes of 20 to 31 bits.
    const std::uint64_t cases[] = {1,
                                   2,
                                   4,
                                   561,
                                   1105,
                                   2047,
                                   3215031751,
                                   4294967291,
                                   4294967297,
                                   1000003ull * 1000033,
                                   2147483647ull * 2147483629,
                                   3825123056546413051ull,
                                   18446744073709551557ull,
                                   18446744073709551615ull,
                                   999999937ull * 999999937,
                                   1099511627791ull};
    for (std::uint64_t n : cases) {
        const mpz_class big(std::to_string(n));
        const bool prime = mpz_probab_prime_p(big.get_mpz_t(), 40) != 0;
        EXPECT_EQ(is_prime64(n), prime) << n;
        if (prime || n < 4 || n % 2 == 0) continue;
        const std::uint64_t f = rho64(n);
        EXPECT_TRUE(f > 1 && f < n && n % f == 0) << n << " gave " << f;
    }
}

TEST(SelfInitialisingSieve, ParametersGrowWithTheNumber) {
    // Between two sizes a larger number never gets a smaller factor base or
    // interval, and the table's ends hold beyond its range.
    siqs_params last = siqs_params_for(100);
    for (int bits = 101; bits <= 300; ++bits) {
        const siqs_params p = siqs_params_for(bits);
        EXPECT_GE(p.fb_size, last.fb_size) << bits;
        EXPECT_GE(p.blocks, last.blocks) << bits;
        last = p;
    }
    EXPECT_EQ(siqs_params_for(20).fb_size, siqs_params_for(60).fb_size);
}

}  // namespace

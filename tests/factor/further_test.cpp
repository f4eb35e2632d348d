// The stages past the fixed methods: numbers those leave unsplit end fully
// factored, and the self-initialising sieve's relations and dependencies
// hold what the square root step relies on.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <string>
#include <vector>

#include "oracle.h"
#include "siqs.h"
#include "factor_runner.h"

using namespace korvex;
using namespace korvex_test;
using namespace factor_test;

namespace {

class GoesFurther : public ::testing::TestWithParam<fixture_number> {};

TEST_P(GoesFurther, EveryFactorPrimeAndTheProductTheNumber) {
    const fixture_number& f = GetParam();
    const auto run = run_factor({f.n}, 120);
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

INSTANTIATE_TEST_SUITE_P(Fixture, GoesFurther,
                         ::testing::ValuesIn(std::vector<fixture_number>([] {
                             std::vector<fixture_number> all;
                             for (const char* kind : {"semiprime45", "semiprime50", "semiprime55", "square", "cube",
                                                      "squared_semiprime", "three", "small_times_composite"}) {
                                 const auto some = load_numbers(kind, "further_numbers.txt");
                                 all.insert(all.end(), some.begin(), some.end());
                             }
                             return all;
                         }())),
                         [](const auto& info) { return info.param.kind; });

bignum number_from(const mpz_class& v) {
    bignum x = korvar(0);
    from_mpz(v, x);
    return x;
}

TEST(SelfInitialisingSieve, RelationsHoldAndDependenciesAreEven) {
    start_library({-32, 0, "factor"});
    // A 50-digit semiprime: several A values and every Gray-code step of each.
    const mpz_class n("75315989032829710721581612208289142623722500718719");
    sq = siqs_state{};
    sq.n = number_from(n);
    siqs_setup();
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
        mpz_class rhs = rel.lp;
        for (std::uint32_t f : rel.factors) rhs *= f == 0 ? mpz_class(-1) : mpz_class(sq.prime[f]);
        EXPECT_EQ(mpz_class((y * y - rhs) % n), 0) << "relation with large prime " << rel.lp;
        EXPECT_LT(rel.lp, sq.lp_bound);
    }

    // Every dependency gives each prime an even exponent, the large primes
    // of its pairs included.
    const auto deps = siqs_dependencies();
    ASSERT_FALSE(deps.empty());
    for (const auto& dep : deps) {
        std::vector<int> count(sq.fb, 0);
        for (std::uint32_t c : dep) {
            for (std::uint32_t r : sq.cycles[c]) {
                if (r == 0xffffffffu) continue;
                for (std::uint32_t f : sq.rels[r].factors) ++count[f];
            }
            if (sq.cycles[c][1] != 0xffffffffu) {
                EXPECT_EQ(sq.rels[sq.cycles[c][0]].lp, sq.rels[sq.cycles[c][1]].lp);
            }
        }
        for (int i = 0; i < sq.fb; ++i) EXPECT_EQ(count[i] % 2, 0) << "prime index " << i;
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

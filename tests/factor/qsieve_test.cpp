// The quadratic sieve: complete factorisations of numbers left to it by the
// earlier methods, and the invariant every relation it stores must keep.
#include <gtest/gtest.h>

#include <gmpxx.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "factor_runner.h"
#include "oracle.h"
#include "qs_state.h"

using namespace korvex;
using namespace korvex_test;
using namespace factor_test;

namespace {

// Factor-base size the sieve announces for a target of `digits` digits.
int factor_base_size(int digits) { return digits <= 20 ? 25 : std::min(30 * (digits - 20), 240); }

class SieveFactorises : public ::testing::TestWithParam<fixture_number> {};

TEST_P(SieveFactorises, CompletelyWithStatusZero) {
    const fixture_number& f = GetParam();
    const int digits = static_cast<int>(f.n.size());
    const auto run = run_factor({f.n}, 600);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(prime_factors(run.output), f.factors) << run.output;
    EXPECT_EQ(run.output.find("composite factor"), std::string::npos);
    if (f.kind == "semiprime" || f.kind == "three") {
        EXPECT_NE(run.output.find("finally - the quadratic sieve\n"), std::string::npos);
        EXPECT_NE(
            run.output.find(" and " + std::to_string(factor_base_size(digits)) + " small primes as factor base\n"),
            std::string::npos);
    }
}

std::vector<fixture_number> sieve_numbers() {
    std::vector<fixture_number> all;
    for (const char* kind : {"semiprime", "three", "square", "cube", "power"}) {
        const auto some = load_numbers(kind);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Fixture, SieveFactorises, ::testing::ValuesIn(sieve_numbers()),
                         [](const auto& info) { return info.param.kind + std::to_string(info.param.n.size()); });

// Sends standard output to /dev/null while it lives: the sieve's status line.
class quiet_output {
public:
    quiet_output() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        std::freopen("/dev/null", "w", stdout);
    }
    ~quiet_output() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

// p_c as a GMP integer, with column 0 standing for -1.
mpz_class column_value(int c) { return c == 0 ? mpz_class(-1) : mpz_class(qs.fb_primes[c]); }

// Y^2 = Z^2 * (product of the columns whose bit is set) * extra (mod nn).
void expect_relation(bignum y, bignum z, const qs_row& bits, const mpz_class& extra, const mpz_class& nn) {
    mpz_class right = to_mpz(z) * to_mpz(z) * extra;
    for (int c = 0; c <= qs.nfb; ++c)
        if ((bits[c / 16] >> (c % 16)) & 1) right *= column_value(c);
    const mpz_class y2 = to_mpz(y) * to_mpz(y);
    EXPECT_EQ(mpz_class(y2 % nn), mpz_class((right % nn + nn) % nn));
}

// Runs the sieve on a 28-digit semiprime up to the first useful dependency and
// checks every full and partial relation it stored, and the congruence found.
TEST(SieveRelations, EveryStoredRelationHoldsAndTheDependencyIsUseful) {
    start_library({-32, 0, "factor"});
    const fixture_number f = load_numbers("semiprime")[2];
    target = korvex_apps::new_number();
    from_mpz(mpz_class(f.n), target);
    const mpz_class nn(f.n);

    bool useful = false;
    {
        quiet_output quiet;
        qsalloc(static_cast<std::int16_t>(f.n.size()));
        const std::int32_t m = (50 * qs.nfb + qs_block - 1) / qs_block * qs_block;
        qs_init_tables(m);
        qs_start_polynomials(m);
        for (int poly = 0; poly < 20000 && !useful; ++poly) {
            qs_new_polynomial();
            for (std::int32_t base = -m; base < m && !useful; base += qs_block) {
                qs_sieve_block();
                for (int j = qs_next_candidate(0); j < qs_block && !useful; j = qs_next_candidate(j + 1))
                    useful = qs_candidate(base + j) == 1;
            }
        }
    }
    ASSERT_TRUE(useful);
    ASSERT_EQ(lib.err_code, 0);
    EXPECT_LE(qs.nfull, qs.nfb + 1);
    for (int r = 0; r < qs.nfull; ++r) expect_relation(qs.full_y[r], qs.full_z[r], qs.full_bits[r], 1, nn);
    for (int r = 0; r < qs.npart; ++r)
        expect_relation(qs.part_y[r], qs.part_z[r], qs.part_bits[r], mpz_class(qs.part_lp[r]), nn);

    const mpz_class y = to_mpz(qs.y), z = to_mpz(qs.z);
    EXPECT_EQ(mpz_class(y * y % nn), mpz_class(z * z % nn));
    EXPECT_EQ(to_mpz(qs.t), y + z);
    const mpz_class g = gcd(y + z, nn);
    EXPECT_TRUE(g != 1 && g != nn) << "Y = " << y << ", Z = " << z;
}

// The sieve over a few polynomials of a 16-digit number (whose first
// polynomial primes D are factor-base primes) and of the 44-digit one (two
// blocks a side): every root is a root of the polynomial, every byte of every
// block is its start plus the logarithms of the primes whose roots it meets,
// and the scan stops exactly at the bytes that reach the threshold.
class SieveBlocks : public ::testing::TestWithParam<const char*> {};

TEST_P(SieveBlocks, HoldTheLogarithmsOfTheirRoots) {
    start_library({-32, 0, "factor"});
    const std::string n = GetParam();
    target = korvex_apps::new_number();
    from_mpz(mpz_class(n), target);
    std::int32_t m = 0;
    {
        quiet_output quiet;
        qsalloc(static_cast<std::int16_t>(n.size()));
        m = (50 * qs.nfb + qs_block - 1) / qs_block * qs_block;
        qs_init_tables(m);
        qs_start_polynomials(m);
    }
    const mpz_class kn = to_mpz(qs.kn);
    int d_in_base = 0;
    for (int poly = 0; poly < 6; ++poly) {
        qs_new_polynomial();
        const mpz_class a = to_mpz(qs.a), b = to_mpz(qs.b), d = to_mpz(qs.d);
        ASSERT_EQ(a, d * d);
        for (int c = 1; c <= qs.nfb; ++c) {
            const long p = qs.fb_primes[c];
            if (d == p) {
                ++d_in_base;
                EXPECT_EQ(qs.fb_root1[c] + qs.fb_root2[c], 0u) << p;
                continue;
            }
            for (const auto r : {qs.fb_root1[c], qs.fb_root2[c]}) {
                const mpz_class t = a * r + b;
                EXPECT_EQ(mpz_class((t * t - kn) % p), 0) << "p = " << p << ", root " << r;
            }
        }
        for (std::int32_t base = -m; base < m; base += qs_block) {
            qs_sieve_block();
            std::vector<std::uint8_t> want(qs_block, static_cast<std::uint8_t>(128 - qs.threshold));
            for (int c = 1; c <= qs.nfb; ++c) {
                const std::int64_t p = qs.fb_primes[c];
                auto add_root = [&](std::int64_t r) {
                    for (std::int64_t j = ((r - base) % p + p) % p; j < qs_block; j += p)
                        want[static_cast<std::size_t>(j)] += qs.fb_logp[c];
                };
                add_root(qs.fb_root1[c]);
                if (qs.fb_root2[c] != qs.fb_root1[c]) add_root(qs.fb_root2[c]);  // a double root counts once
            }
            const std::uint8_t* got = qs.sieve_buf.data();
            int bad = 0;
            for (int j = 0; j < qs_block; ++j) bad += got[j] != want[static_cast<std::size_t>(j)];
            EXPECT_EQ(bad, 0) << "polynomial " << poly << ", block at " << base;
            int from = 0;
            for (int j = 0; j < qs_block; ++j) {
                if (!(want[static_cast<std::size_t>(j)] & 0x80)) continue;
                ASSERT_EQ(qs_next_candidate(from), j);
                from = j + 1;
            }
            EXPECT_EQ(qs_next_candidate(from), qs_block);
        }
    }
    if (n.size() < 20) {
        EXPECT_GT(d_in_base, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, SieveBlocks,
                         ::testing::Values("5084700523517077", "40411540722506465439055138350846893449169249"));

// The choice of the polynomial primes D rests on the one-round primality
// test; the word version must decide every one-word number exactly as the
// library's test does, its false "prime" answers included.
TEST(SievePolynomialPrimes, WordTestDecidesAsIsprimeWithOneRound) {
    start_library({-32, 0, "factor"});
    lib.prime_rounds = 1;
    const auto x = korvex_apps::new_number();
    auto expect_same = [&](std::uint32_t d) {
        longset(static_cast<std::int32_t>(d), x);
        const bool library = isprime(x) != 0;
        EXPECT_EQ(qs_passes_one_round(d), library) << d;
    };
    // Small numbers, table primes and their neighbours, squares and products
    // of primes just past the table, and strong pseudoprimes to the base 3
    // without a factor in the table (1063 * 3187, 1459 * 2917, 1303 * 5209).
    for (std::uint32_t d : {0u,       1u,       2u,       3u,       4u,          9u,          25u,
                            997u,     999u,     1001u,    994009u,  995009u,     1005973u,    1018081u,
                            1018091u, 3387781u, 4255903u, 6787327u, 2147483647u, 2147483643u, 2147483629u})
        expect_same(d);
    for (std::uint32_t d = 1000003; d < 1008003; d += 4) expect_same(d);
    for (std::uint32_t d = 2147483647u - 4000; d < 2147483647u; d += 4) expect_same(d);
    EXPECT_EQ(lib.err_code, 0);
}

}  // namespace

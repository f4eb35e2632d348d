// Random big numbers stay in their ranges; the Chinese remainder theorem
// against a direct computation.
#include <gtest/gtest.h>

#include <internal.h>

#include <vector>

#include "child.h"
#include "oracle.h"
#include "owned_test_number.h"

using namespace korvex;
using namespace korvex_test;

namespace {

// Runs once for each arithmetic config. SetUp starts the library with that config before making w
// and x.
class Random : public ::testing::TestWithParam<config> {
protected:
    void SetUp() override {
        start_library(GetParam());
        w = new_number();
        x = new_number();
    }
    gmp_randclass rng{gmp_randinit_default};
    owned_number w, x;
};

// On odd trials 3 is subtracted from the bound, so a random value below 3 yields a bound under 3,
// which is skipped. The checks are: the draw lies in [2, bound), w keeps its value, and drawing
// into w itself also stays in range.
TEST_P(Random, BigrandStaysInRangeAndRestoresTheBound) {
    for (int trial = 0; trial < 300; ++trial) {
        const mpz_class bound =
            3 + random_words(rng, 1 + static_cast<int>(random_below(rng, lib.max_words)), true) - 3 * (trial % 2);
        if (bound < 3) continue;
        from_mpz(bound, w);
        bigrand(w, x);
        const mpz_class r = to_mpz(x);
        ASSERT_TRUE(r >= 2 && r < bound) << r << " from " << bound;
        ASSERT_EQ(to_mpz(w), bound);
        bigrand(w, w);
        ASSERT_TRUE(to_mpz(w) >= 2 && to_mpz(w) < bound);
    }
    // With a bound of 3 the range [2, 3) holds only 2, so every draw must be exactly 2.
    intset(3, w);
    for (int trial = 0; trial < 20; ++trial) {
        bigrand(w, x);
        ASSERT_EQ(numint(x), 2);
    }
}

// The base is 10 on every fourth trial and otherwise 2 to 251. An n-digit result must lie in
// [b^(n-1), b^n) and also be at least 2. For example, 16-bit words with max_words 200 give most =
// 16*199/8 = 398 digits.
TEST_P(Random, BigdigHasExactlyTheDigitsAskedFor) {
    for (int trial = 0; trial < 200; ++trial) {
        const mpword b = trial % 4 == 0 ? 10 : static_cast<mpword>(2 + random_below(rng, 250));
        const auto most = static_cast<int>(lib.word_bits * (lib.max_words - 1) / 8);  // digits of up to 256 fit
        const auto n = static_cast<std::int16_t>(1 + random_below(rng, most));
        bigdig(n, b, x);
        const mpz_class r = to_mpz(x), base = static_cast<unsigned long>(b);
        mpz_class low, high;
        mpz_pow_ui(low.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(n - 1));
        mpz_pow_ui(high.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(n));
        ASSERT_TRUE(r >= low && r >= 2 && r < high) << r << ": " << n << " digits in base " << b;
    }
}

// Skipped unless word_base is 0. The bound is 2^(word_size_bits*(max_words-1)), so drawn numbers
// span that many words.
TEST_P(Random, WordsUseTheWholeWordInThe32BitBuild) {
    // The top half of a 32-bit word comes up set in about half the draws;
    // in the 16-bit build every bit of the word does.
    if (lib.word_base != 0) GTEST_SKIP() << "full base only";
    mpz_class bound = 1;
    bound <<= word_size_bits * (lib.max_words - 1);
    from_mpz(bound, w);
    int high_set = 0;
    // The top bit of a word.
    const mpword high = static_cast<mpword>(mpword{1} << (word_size_bits - 1));
    for (int trial = 0; trial < 100; ++trial) {
        bigrand(w, x);
        // Counts the set top bits of words 1 to intlen(x)-1 across all 100 draws.
        for (int i = 1; i < intlen(x); ++i) high_set += (x[i] & high) != 0;
    }
    // The threshold is a quarter of 100*(max_words-2). That is half of what random words would
    // give if about half of them had the top bit set.
    EXPECT_GT(high_set, 100 * (lib.max_words - 2) / 4);
}

// Each instance is named after its config's name.
INSTANTIATE_TEST_SUITE_P(Configs, Random, ::testing::ValuesIn(arithmetic_configs()),
                         [](const auto& info) { return std::string(info.param.name); });

// Seeds the generator, draws once, then reseeds and rebuilds the same draw from rng_next by hand.
TEST(RandomSequence, SixteenBitWordsAreTheGeneratorsLowBits) {
    start_library({200, 256, "enrol"});
    owned_number w = new_number(), x = new_number();
    mpz_class bound = 1;
    bound <<= 64;
    from_mpz(bound, w);
    rng_seed(12345);
    bigrand(w, x);
    // The same draw by hand: each value becomes a new top word until the
    // number, counted with its top word even when that is 0, reaches w - 2.
    rng_seed(12345);
    const mpz_class top = bound - 2;
    // For a bound of 2^64, top is 2^64-2, which has 64 bits. With 16-bit words that gives
    // top_words = 4.
    const int top_words = static_cast<int>((mpz_sizeinbase(top.get_mpz_t(), 2) + word_size_bits - 1) / word_size_bits);
    mpz_class drawn = 0;
    // At least top_words values are drawn. One more is drawn only while the sum is still below
    // top, so at most top_words+1 values in all.
    for (int words = 0; words < top_words + 1 && (words < top_words || drawn < top); ++words) {
        const std::uint32_t value = rng_next();
        drawn += mpz_class(word_size_bits == 16 ? value & 0xFFFFu : value) << (word_size_bits * words);
    }
    // The reduction mod top plus 2 puts the expected value in [2, bound).
    EXPECT_EQ(to_mpz(x), drawn % top + 2);
}

// TearDown calls chinese_done, so the state crt_init leaves is released even when an assertion
// ends a test early. The numbers vector owns every number a test makes through number(), for the
// fixture's lifetime.
class Chinese : public ::testing::Test {
protected:
    void SetUp() override { start_library({200, 256, "enrol"}); }
    void TearDown() override { chinese_done(); }
    bignum number(const mpz_class& v) {
        numbers.push_back(new_number());
        from_mpz(v, numbers.back());
        return numbers.back();
    }
    std::vector<owned_number> numbers;
    gmp_randclass rng{gmp_randinit_default};
};

// For 2 to 6 moduli, picks distinct primes of up to about 600/count bits and a random z below
// their product. It checks that crt rebuilds z exactly from its residues.
TEST_F(Chinese, CombinesResiduesOfTwoAndOfSeveralModuli) {
    for (int count = 2; count <= 6; ++count) {
        for (int trial = 0; trial < 30; ++trial) {
            std::vector<mpz_class> m;
            std::vector<bignum> moduli, residues;
            mpz_class product = 1;
            while (static_cast<int>(m.size()) < count) {
                mpz_class p = rng.get_z_bits(1 + random_below(rng, 600 / count));
                mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
                // mpz_nextprime can return a prime already chosen. Such a prime divides the
                // product and is skipped, which keeps the moduli coprime.
                if (mpz_divisible_p(product.get_mpz_t(), p.get_mpz_t())) continue;
                m.push_back(p);
                product *= p;
                moduli.push_back(number(p));
            }
            ASSERT_EQ(crt_init(static_cast<std::int16_t>(count), moduli.data()), 1);
            const mpz_class z = rng.get_z_range(product);
            for (const mpz_class& p : m) residues.push_back(number(z % p));
            bignum result = number(0);
            crt(residues.data(), result);
            ASSERT_EQ(to_mpz(result), z);
            chinese_done();
            EXPECT_EQ(internals.chinese_count, 0);
        }
    }
    // crt_init(2, small) uses moduli 3 and 5 with residues 2 and 3, giving 8. With 7 added and
    // residue 2, the result is 23 (23 mod 3 = 2, mod 5 = 3, mod 7 = 2).
    bignum small[] = {number(3), number(5), number(7)};
    bignum residues[] = {number(2), number(3), number(2)};
    bignum result = number(0);
    ASSERT_EQ(crt_init(2, small), 1);
    crt(residues, result);
    EXPECT_EQ(to_mpz(result), 8);
    chinese_done();
    ASSERT_EQ(crt_init(3, small), 1);
    crt(residues, result);
    EXPECT_EQ(to_mpz(result), 23);
}

TEST_F(Chinese, CombinesInASmallWordBase) {
    // The inverses of these moduli in base 10000 need cofactor sums that
    // carry two words past the coefficients.
    start_library({50, 10, "base10"});
    lib.soft_errors = 1;  // a report must fail the test, not end it
    const mpz_class m[] = {mpz_class("500050005000"), mpz_class("999999990001"), mpz_class("229543517459")};
    // z is about 9.9e28, below the moduli's product of about 1.1e35, so crt must return z itself.
    const mpz_class z("98765432109876543210987654321");
    bignum moduli[] = {number(m[0]), number(m[1]), number(m[2])};
    bignum residues[] = {number(z % m[0]), number(z % m[1]), number(z % m[2])};
    bignum result = number(0);
    ASSERT_EQ(crt_init(3, moduli), 1);
    crt(residues, result);
    EXPECT_EQ(to_mpz(result), z);
    EXPECT_EQ(lib.err_code, 0);
}

// One modulus, a modulus of 1, and moduli sharing a factor (6 and 10 share 2) are each refused
// with 0. No state is left behind and no error code is set.
TEST_F(Chinese, RefusesWhatCannotBeCombined) {
    bignum one[] = {number(7)};
    EXPECT_EQ(crt_init(1, one), 0);
    bignum too_small[] = {number(7), number(1)};
    EXPECT_EQ(crt_init(2, too_small), 0);
    // A common factor leaves no inverse: refused rather than combined wrongly.
    bignum shared[] = {number(6), number(35), number(10)};
    EXPECT_EQ(crt_init(3, shared), 0);
    EXPECT_EQ(internals.chinese_count, 0);
    EXPECT_EQ(lib.err_code, 0);
}

TEST_F(Chinese, TraceNamesEachRoutine) {
    bignum moduli[] = {number(3), number(5)};
    bignum residues[] = {number(2), number(3)};
    bignum result = number(0);
    // Trace printing is switched on inside the run_in_child call, and the test inspects that run's
    // captured output.
    const auto traced = run_in_child([&] {
        lib.trace_print = 1;
        crt_init(2, moduli);
        crt(residues, result);
    });
    EXPECT_NE(traced.output.find("->crt_init\n"), std::string::npos) << traced.output;
    EXPECT_NE(traced.output.find("->crt\n"), std::string::npos) << traced.output;
    // For moduli this small, no trace line names fastmult.
    EXPECT_EQ(traced.output.find("fastmult"), std::string::npos) << traced.output;
}

}  // namespace

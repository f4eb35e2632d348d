// Lehmer steps on leading parts against the true Euclidean quotients: every
// step a leading part allows must be a step of the whole numbers, both for
// parts cut off exactly and for parts that may be off by half a unit either
// way besides, as the walk reads them from a few updated top limbs.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <limbs.h>

#include <cstdint>

using namespace korvex;

namespace {

// floor((v + offset) / 2^shift) as a leading part.
std::int64_t leading_part(const mpz_class& v, const mpz_class& offset, unsigned long shift) {
    mpz_class part;
    mpz_fdiv_q_2exp(part.get_mpz_t(), mpz_class(v + offset).get_mpz_t(), shift);
    return static_cast<std::int64_t>(part.get_si());
}

template <bool loose>
void check_steps(gmp_randclass& rng, int trials) {
    long steps = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const unsigned long bits = 70 + mpz_class(rng.get_z_range(400)).get_ui();
        mpz_class a = rng.get_z_bits(bits) | (mpz_class(1) << (bits - 1));
        mpz_class b = trial % 3 == 0 ? mpz_class(a - rng.get_z_range(a >> 40) - 1) : mpz_class(rng.get_z_range(a) + 1);
        const unsigned long shift = bits - 62;
        // An offset below half a unit moves the part by up to half a unit
        // either way, on top of what is cut off.
        const mpz_class half = mpz_class(1) << (shift - 1);
        const auto offset = [&] { return loose ? mpz_class(rng.get_z_range(2 * half - 1) - half + 1) : mpz_class(0); };
        std::int64_t x = leading_part(a, offset(), shift), y = leading_part(b, offset(), shift);
        if (x < y) continue;
        const mpz_class a0 = a, b0 = b;
        lehmer_batch m;
        std::int64_t q = 0;
        while (lehmer_next<loose>(x, y, m, q)) {
            ASSERT_NE(b, 0);
            const mpz_class true_quotient = a / b;
            ASSERT_EQ(mpz_class(static_cast<long>(q)), true_quotient) << a0 << " / " << b0 << ", step " << steps;
            a -= true_quotient * b;
            swap(a, b);
            ASSERT_EQ(mpz_class(static_cast<long>(m.a)) * a0 + mpz_class(static_cast<long>(m.b)) * b0, a);
            ASSERT_EQ(mpz_class(static_cast<long>(m.c)) * a0 + mpz_class(static_cast<long>(m.d)) * b0, b);
            ++steps;
        }
    }
    // About 12 steps a batch for these operands (a third of them open on a
    // quotient of 1 and a huge one); far fewer means the condition refuses
    // steps it need not.
    EXPECT_GT(steps, 10L * trials);
}

TEST(LehmerSteps, PartsCutOffExactlyTakeTrueSteps) {
    gmp_randclass rng(gmp_randinit_default);
    rng.seed(11);
    check_steps<false>(rng, 3000);
}

TEST(LehmerSteps, PartsOffByHalfAUnitTakeTrueSteps) {
    gmp_randclass rng(gmp_randinit_default);
    rng.seed(12);
    check_steps<true>(rng, 3000);
}

}  // namespace

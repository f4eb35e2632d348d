// Lehmer steps on leading parts against the true Euclidean quotients: every
// step a leading part allows must be a step of the whole numbers, both for
// parts cut off exactly and for parts that may be off by half a unit either
// way besides, as the walk reads them from a few updated top limbs. And the
// binary gcd that finishes a run in one limb.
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
        std::int64_t quotients[128];
        int count = 0;
        const lehmer_batch m = lehmer_run<loose>(x, y, quotients, 128, count);
        // The rows after half the steps, for a run cut short there.
        const int half_count = count / 2;
        mpz_class a_half = a, b_half = b;
        for (int i = 0; i < count; ++i) {
            ASSERT_NE(b, 0);
            const mpz_class true_quotient = a / b;
            ASSERT_EQ(mpz_class(static_cast<long>(quotients[i])), true_quotient) << a0 << " / " << b0 << ", step " << i;
            a -= true_quotient * b;
            swap(a, b);
            if (i + 1 == half_count) {
                a_half = a;
                b_half = b;
            }
        }
        const auto rows_give = [&](const lehmer_batch& batch, const mpz_class& first, const mpz_class& second) {
            EXPECT_EQ(mpz_class(static_cast<long>(batch.a)) * a0 + mpz_class(static_cast<long>(batch.b)) * b0, first);
            EXPECT_EQ(mpz_class(static_cast<long>(batch.c)) * a0 + mpz_class(static_cast<long>(batch.d)) * b0, second);
        };
        rows_give(m, a, b);
        int cut_count = 0;
        rows_give(lehmer_run<loose>(x, y, nullptr, half_count, cut_count), a_half, b_half);
        EXPECT_EQ(cut_count, half_count);
        steps += count;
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

// The gcd of two limbs, against GMP: the edges (a zero, equal values, common
// and lone factors of two, the largest limbs) and random pairs with a common
// factor of random size.
TEST(LimbGcd, AgreesWithGmp) {
    const limb top = ~limb{0};
    const limb edges[][2] = {{1, 0},       {6, 0},         {1, 1},   {12, 12},
                             {8, 12},      {top, top - 1}, {top, 1}, {limb{1} << 63, limb{1} << 62},
                             {3 << 20, 9}, {top - 1, 2},   {7, top}};
    for (const auto& pair : edges)
        EXPECT_EQ(gcd_of_limbs(pair[0], pair[1]), mpz_class(gcd(mpz_class(pair[0]), mpz_class(pair[1]))).get_ui())
            << pair[0] << " " << pair[1];
    gmp_randclass rng(gmp_randinit_default);
    rng.seed(7);
    for (int trial = 0; trial < 20000; ++trial) {
        const auto random_limb = [&](unsigned long bits) {
            return static_cast<limb>(mpz_class(rng.get_z_bits(bits)).get_ui());
        };
        const limb common = random_limb(1 + trial % 32) | 1;
        const limb x = (random_limb(28) | 1) * common << (trial % 5), y = random_limb(32) * common;
        if (x == 0) continue;
        ASSERT_EQ(gcd_of_limbs(x, y), mpz_class(gcd(mpz_class(x), mpz_class(y))).get_ui()) << x << " " << y;
    }
}

}  // namespace

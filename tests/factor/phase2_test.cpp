// The machinery shared by the two-phase methods: phase-1 prime powers and the
// phase-2 wheel walk, which must reach every prime up to the phase-2 bound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

#include "factor.h"
#include "oracle.h"

using namespace korvex;
using namespace korvex_test;

namespace {

TEST(PrimePower, SmallestPowerNotBelowTheBoundOverP) {
    struct {
        std::int32_t p;
        std::int16_t limit;
        std::int32_t power;
    } cases[] = {
        {2, 10000, 8192}, {3, 10000, 6561}, {97, 10000, 9409}, {101, 10000, 101},  {2, 4000, 2048},
        {61, 4000, 3721}, {67, 4000, 67},   {7, 2000, 343},    {1999, 2000, 1999},
    };
    for (const auto& c : cases) EXPECT_EQ(prime_power(c.p, c.limit), c.power) << c.p << " below " << c.limit;
}

class Phase2Walk : public ::testing::Test {
protected:
    void SetUp() override {
        start_library({-32, 0, "factor"});
        p2_values = static_cast<bignum*>(std::calloc(p2_table_size, sizeof(bignum)));
        p2_flags = static_cast<std::int16_t*>(std::calloc(p2_table_size, sizeof(std::int16_t)));
        table.emplace();
    }
    void TearDown() override {
        table.reset();
        std::free(p2_values);
        std::free(p2_flags);
    }
    std::optional<phase2_table> table;
};

TEST_F(Phase2Walk, TableHoldsTheResiduesCoprimeToTheWheel) {
    int used = 0;
    for (int j = 1; j <= wheel_half; j += 2) {
        const bool coprime = j % 3 != 0 && j % 5 != 0 && j % 7 != 0 && j % 11 != 0;
        EXPECT_EQ(p2_flags[j] != 0, coprime) << j;
        EXPECT_EQ(p2_values[j] != nullptr, coprime) << j;
        used += coprime;
    }
    EXPECT_EQ(used, 240);
}

TEST_F(Phase2Walk, StartsAtTheLastPrimeReflectedIntoTheHalfWheel) {
    struct {
        std::int32_t last;
        std::int32_t p;
        std::int16_t m;
        int j;
    } cases[] = {
        {9973, 9973, 4, 733},  // 4 * 2310 + 733
        {4001, 5239, 2, 619},  // 2310 + 1691 reflected about 2 * 2310
        {1999, 2621, 1, 311},
    };
    for (const auto& c : cases) {
        two_phase walk{300000};
        walk.p = c.last;
        walk.i = 7;
        EXPECT_EQ(phase2_start(walk), c.j);
        EXPECT_EQ(walk.p, c.p);
        EXPECT_EQ(walk.m, c.m);
        EXPECT_EQ(walk.batch, 500);
        EXPECT_EQ(walk.i, 8);
    }
}

// Every prime from the start of phase 2 up to the bound must be one of the
// two candidates m*2310 - j, m*2310 + j of some counted step. (The walk stops
// at a check once p passes the bound, so the primes of the last wheel turn
// below the bound may or may not be reached.)
TEST_F(Phase2Walk, CoversEveryPrimeUpToTheBound) {
    const std::int32_t limit2 = 300000;
    std::vector<char> composite(limit2 + 1);
    for (std::int32_t q = 2; q * q <= limit2; ++q)
        for (std::int32_t k = q * q; k <= limit2; k += q) composite[k] = 1;
    for (const std::int32_t last : {9973, 4001}) {
        two_phase walk{limit2};
        walk.p = last;
        std::set<std::int32_t> covered;
        auto cover = [&](int j) {
            covered.insert(walk.m * wheel - j);
            covered.insert(walk.m * wheel + j);
        };
        cover(phase2_start(walk));
        const std::int32_t first = walk.p;
        while (walk.p <= limit2) {
            const std::int16_t m = walk.m;
            const phase2_step step = phase2_next(walk);
            EXPECT_EQ(step.next_multiple, walk.m == m + 1);
            if (step.next_multiple) {
                EXPECT_EQ(step.j, 1);
            }
            if (step.j) cover(step.j);
        }
        for (std::int32_t q = first; q <= limit2 - wheel; ++q) {
            if (composite[q]) continue;
            EXPECT_TRUE(covered.count(q)) << q << " from " << last;
        }
    }
}

}  // namespace

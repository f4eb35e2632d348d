// The precision ladder of the Newton iterations: the working precision of each
// step, and max_words again afterwards.
#include <gtest/gtest.h>

#include <internal.h>

#include <vector>

#include "../../lib/flashfn/workspace.h"

using namespace korvex;

namespace {

std::vector<int> rungs(std::int16_t digits) {
    if (lib.lib_active) kordone();
    korsys(digits, 0);
    std::vector<int> steps;
    {
        precision_ladder ladder;
        EXPECT_EQ(lib.work_words, lib.start_words);
        while (ladder.next_step()) steps.push_back(lib.work_words);
    }
    EXPECT_EQ(lib.work_words, lib.max_words);
    return steps;
}

TEST(FlashFnLadder, StepsDoubleUpToMaxWords) {
    using steps = std::vector<int>;
    if constexpr (word_size_bits == 16) {
        EXPECT_EQ(rungs(10), (steps{5, 10}));                    // start 3
        EXPECT_EQ(rungs(16), (steps{4, 8, 16}));                 // start 2
        EXPECT_EQ(rungs(20), (steps{6, 10, 20}));                // start 3
        EXPECT_EQ(rungs(3), (steps{}));                          // start 3 is already max_words
        EXPECT_EQ(rungs(-254), (steps{4, 8, 16, 32, 64, 127}));  // start 2
    } else {
        // A float's 53 bits are short of the two 32-bit words the ladder
        // starts from, so the first step is made at start_words.
        EXPECT_EQ(rungs(-32), (steps{2, 4, 8}));
        EXPECT_EQ(rungs(-8), (steps{2}));
        EXPECT_EQ(rungs(-48), (steps{2, 4, 6, 12}));
    }
}

TEST(FlashFnLadder, ErrorsEndTheLadderAtFullPrecision) {
    if (lib.lib_active) kordone();
    korsys(10, 0);
    lib.soft_errors = 1;
    {
        precision_ladder ladder;
        EXPECT_TRUE(ladder.next_step());
        liberror(error_flash_overflow);
        EXPECT_FALSE(ladder.next_step());
        EXPECT_LT(lib.work_words, lib.max_words);
    }
    EXPECT_EQ(lib.work_words, lib.max_words);
    lib.err_code = 0;
}

}  // namespace

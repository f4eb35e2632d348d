// Every recorded flash case gives the result, last_exact and error recorded
// from an earlier build (recorded/cases.h says what the cases are; the files
// are written by recorded/record.cpp): a change to the arithmetic must leave
// every result as it was, rounded ones and lowered precisions included.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "recorded/cases.h"

namespace {

TEST(RecordedFlashResults, EveryCaseAsRecorded) {
    const std::string path =
        std::string(KORVEX_RECORDED_DIR) + "/results" + std::to_string(korvex::word_size_bits) + ".txt";
    std::ifstream in(path);
    ASSERT_TRUE(in) << "cannot read " << path;
    int index = 0, mismatches = 0;
    korvex_test::recorded::run_all([&](const std::string& label, const std::string& what, std::uint32_t h) {
        std::string line;
        ++index;
        if (!std::getline(in, line)) {
            ADD_FAILURE() << "the results file ends before case " << index;
            return;
        }
        if (std::stoul(line, nullptr, 16) != h && ++mismatches <= 20)
            ADD_FAILURE() << "case " << index << " (" << label << "): " << what << " differs from the recorded result";
    });
    std::string extra;
    EXPECT_FALSE(std::getline(in, extra)) << "the results file has more cases than " << index;
    EXPECT_EQ(mismatches, 0);
}

}  // namespace

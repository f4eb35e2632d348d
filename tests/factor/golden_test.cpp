// Recorded runs of the factor program: every byte it writes (progress fields
// and their backspaces included) and its exit status must stay exactly as
// recorded, whatever is done to make its methods faster. The records come
// from make_golden.sh over golden_numbers.txt.
#include <gtest/gtest.h>

#include "factor_runner.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using factor_test::run_factor;

struct golden_run {
    std::vector<std::string> args;
    int status = 0;
    std::string output;
};

void PrintTo(const golden_run& run, std::ostream* os) {
    for (const auto& a : run.args) *os << a << ' ';
}

// Reads the records: "run <args>", "status <n>", "bytes <n>", the bytes, "\n".
std::vector<golden_run> load_golden() {
    std::ifstream in(FACTOR_GOLDEN, std::ios::binary);
    std::vector<golden_run> runs;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("run ", 0) != 0) break;
        golden_run run;
        std::istringstream words(line.substr(4));
        for (std::string w; words >> w;) run.args.push_back(w);
        std::string key;
        std::size_t bytes = 0;
        in >> key >> run.status >> key >> bytes;
        in.ignore(1);
        run.output.resize(bytes);
        in.read(run.output.data(), static_cast<std::streamsize>(bytes));
        in.ignore(1);
        if (!in) break;
        runs.push_back(std::move(run));
    }
    return runs;
}

// Sanitizer builds run many times slower: they keep the runs of up to 36
// digits, which already reach every factor-base and interval size, and the
// largest number.
std::vector<golden_run> runs_for_this_build() {
    std::vector<golden_run> runs = load_golden();
#ifdef FACTOR_GOLDEN_SANITIZED
    std::erase_if(runs, [](const golden_run& r) {
        const std::size_t digits = r.args.back().size();
        return digits > 36 && digits < 44;
    });
#endif
    return runs;
}

// Where two outputs first differ, with the recorded and the new bytes around it.
std::string first_difference(const std::string& want, const std::string& got) {
    const auto at = static_cast<std::size_t>(
        std::mismatch(want.begin(), want.begin() + static_cast<std::ptrdiff_t>(std::min(want.size(), got.size())),
                      got.begin())
            .first -
        want.begin());
    const std::size_t from = at < 40 ? 0 : at - 40;
    std::ostringstream text;
    text << "first difference at byte " << at << " of " << want.size() << " recorded, " << got.size()
         << " now\nrecorded: " << testing::PrintToString(want.substr(from, 80))
         << "\nnow:      " << testing::PrintToString(got.substr(from, 80));
    return text.str();
}

class GoldenRun : public ::testing::TestWithParam<golden_run> {};

TEST_P(GoldenRun, SameBytesAndStatus) {
    const golden_run& want = GetParam();
    const auto got = run_factor(want.args, 600);
    EXPECT_EQ(got.status, want.status);
    EXPECT_TRUE(got.output == want.output) << first_difference(want.output, got.output);
}

INSTANTIATE_TEST_SUITE_P(Recorded, GoldenRun, ::testing::ValuesIn(runs_for_this_build()), [](const auto& info) {
    const auto& args = info.param.args;
    return "run" + std::to_string(info.index) + "_" +
           (args.size() > 1 ? std::string("formula") : std::to_string(args.back().size()) + "digits");
});

TEST(GoldenRecords, AllRead) {
    // A record cut short or a changed layout must not silently shrink the set.
    std::ifstream in(FACTOR_GOLDEN, std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::size_t records = 0;
    for (std::size_t at = 0; (at = all.find("\nrun ", at)) != std::string::npos; ++at) ++records;
    EXPECT_EQ(load_golden().size(), records + (all.rfind("run ", 0) == 0 ? 1 : 0));
}

}  // namespace

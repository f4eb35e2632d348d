// The error channel: reports with the routine chain, error-continue mode, and
// the routine trace.
#include <gtest/gtest.h>

#include <internal.h>

#include "child.h"
#include "oracle.h"
#include "owned_test_number.h"

using namespace korvex;
using namespace korvex_test;

namespace {

// Each test restarts the library and gets x = 7 with y and z at zero; y being zero is what turns
// divide(x, y, z) below into a division by zero.
class Errors : public ::testing::Test {
protected:
    void SetUp() override {
        start_library({-32, 0, "full"});
        x = new_number(7);
        y = new_number();
        z = new_number();
    }
    owned_number x, y, z;
};

TEST_F(Errors, ReportNamesTheChainAndEndsWithFailure) {
    // run_in_child runs the call apart from the test, so the report it prints and the status 1 it
    // ends with can be checked without the test itself ending.
    const auto direct = run_in_child([&] { divide(x, y, z); });
    EXPECT_EQ(direct.status, 1);
    EXPECT_EQ(direct.output,
              "\nKORVEX error from routine divide\n"
              "              called from your program\n"
              "Division by zero attempted\n");

    // Called through mad, the report gains one "called from" line per routine on the chain,
    // innermost first.
    const auto nested = run_in_child([&] { mad(x, x, z, y, z, x); });
    EXPECT_EQ(nested.status, 1);
    EXPECT_EQ(nested.output,
              "\nKORVEX error from routine divide\n"
              "              called from mad\n"
              "              called from your program\n"
              "Division by zero attempted\n");

    // With y as both the fourth and the last argument, mad refuses the call itself, so the chain
    // stops at mad and divide never runs.
    const auto same = run_in_child([&] { mad(x, x, z, y, z, y); });
    EXPECT_EQ(same.output,
              "\nKORVEX error from routine mad\n"
              "              called from your program\n"
              "Illegal parameter usage\n");
}

TEST_F(Errors, ContinueModeRecordsAndSkipsUntilCleared) {
    // In continue mode an error is stored in err_code and the call returns instead of ending the
    // program, with the trace depth unwound back to 0.
    lib.soft_errors = 1;
    divide(x, y, z);
    EXPECT_EQ(lib.err_code, error_divide_by_zero);
    EXPECT_EQ(lib.trace_depth, 0);
    add(x, x, z);  // skipped
    // z keeps its zero length word because add did nothing while err_code was set; subdiv likewise
    // returns 0 without working.
    EXPECT_EQ(z[0], 0u);
    EXPECT_EQ(subdiv(x, 0, z), 0);
    // Only clearing err_code lets routines run again: 7 + 7 gives 14.
    lib.err_code = 0;
    add(x, x, z);
    EXPECT_EQ(to_mpz(z), 14);
    EXPECT_EQ(lib.trace_depth, 0);

    // Two failing checks in a row: the later number is the one kept.
    intset(0, y);
    lib.size_check = 1;
    lib.err_code = 0;
    // x given as both operands of divide is refused as illegal parameter usage.
    divide(x, x, z);
    EXPECT_EQ(lib.err_code, error_illegal_parameter);
    lib.err_code = 0;
    subdiv(x, 0, z);
    EXPECT_EQ(lib.err_code, error_divide_by_zero);
    lib.err_code = 0;

    // Errors in the middle of mad leave size_check as it was.
    mad(x, x, z, y, z, x);
    EXPECT_EQ(lib.err_code, error_divide_by_zero);
    EXPECT_EQ(lib.size_check, 1);
    // Depth 0 after the failure shows that mad and divide were both left on the error path.
    EXPECT_EQ(lib.trace_depth, 0);
    lib.err_code = 0;
}

TEST_F(Errors, OverflowAndFlashOperandsAreRefused) {
    lib.soft_errors = 1;
    // max_words of the largest word, plus one.
    for (int i = 1; i <= lib.max_words; ++i) x[i] = static_cast<mpword>(~mpword{0});
    // Length word max_words with every word all ones: adding 1 carries out of the top word and
    // would need max_words + 1 words.
    x[0] = static_cast<mpword>(lib.max_words);
    incr(x, 1, z);
    EXPECT_EQ(lib.err_code, error_overflow);
    lib.err_code = 0;

    // The bound is on the sum of the operand lengths, not on the product's length.
    intset(1, y);
    shift(y, static_cast<std::int16_t>(lib.max_words / 2 - 1), y);
    numcopy(x, z);
    z[0] = static_cast<mpword>(lib.max_words / 2);
    for (int i = lib.max_words / 2 + 1; i <= lib.max_words; ++i) z[i] = 0;
    // With max_words 8, z has 4 words, and y has 4 words before the further shift and 5 after it:
    // 4 + 4 fits, 5 + 5 does not.
    multiply(z, z, z);
    EXPECT_EQ(lib.err_code, 0);
    shift(y, 1, y);
    multiply(y, y, z);
    EXPECT_EQ(lib.err_code, error_overflow);
    lib.err_code = 0;

    intset(3, y);
    // The bit at den_shift in the length word makes y a fraction, here 3 over the one-word
    // denominator y[2] = 4, which add refuses.
    y[0] |= static_cast<mpword>(1u << lib.den_shift);  // 3/ (denominator of one word)
    y[2] = 4;
    add(x, y, z);
    EXPECT_EQ(lib.err_code, error_flash_operand);
    lib.err_code = 0;
    // numint of the fraction gives 16384, the value the numint tests show for numbers held in more
    // than one word.
    EXPECT_EQ(numint(y), 16384);
}

TEST_F(Errors, TracePrintsOneLinePerEntry) {
    const auto result = run_in_child([&] {
        // With trace_print set, each routine entry prints a line with one more dash per level of
        // nesting: mad at one, the routines it calls at two.
        lib.trace_print = 1;
        intset(5, y);
        mad(x, x, z, y, z, z);
    });
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "->mad\n-->multiply\n-->add\n-->divide\n");
}

TEST_F(Errors, DeepChainsNeverWritePastTheStack) {
    const auto result = run_in_child([&] {
        // 46 routines are entered before the error, all still open when liberror reports it.
        for (int i = 0; i < 45; ++i) enter_routine(TRACE_ADD);
        enter_routine(TRACE_DIVIDE);
        liberror(error_divide_by_zero);
    });
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("Division by zero attempted\n"), std::string::npos);
    EXPECT_NE(result.output.find("called from your program\n"), std::string::npos);
    // Entering and leaving the same number of times brings trace_depth back to 0, even at this
    // depth.
    for (int i = 0; i < 45; ++i) enter_routine(TRACE_ADD);
    for (int i = 0; i < 45; ++i) leave_routine();
    EXPECT_EQ(lib.trace_depth, 0);
}

}  // namespace

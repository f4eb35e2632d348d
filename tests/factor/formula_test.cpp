// The formula grammar: precedence, associativity, brackets, unary minus and
// literals of any length; malformed formulas are refused (their messages and
// the program's status are tested end to end).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formula.h"
#include "oracle.h"

using namespace korvex;
using namespace korvex_test;

namespace {

struct formula_case {
    const char* text;
    const char* value;
    int rest;  // characters left unread after the evaluation
};

TEST(Formula, EvaluatesTheGrammar) {
    const formula_case cases[] = {
        {"10#34+9", "10000000000000000000000000000000009", 0},
        {"2*3#2", "18", 0},
        {"2#3*5", "40", 0},
        {"10-2-3", "5", 0},
        {"100/10/2", "5", 0},
        {"-(2+3)*4", "-20", 0},
        {"2#3#2", "64", 0},
        {"-2#2", "4", 0},
        {"7%4*3", "9", 0},
        {"1+2*3#2-4", "15", 0},
        {"1-2+3", "2", 0},
        {"-7/2", "-3", 0},
        {"-7%2", "-1", 0},
        {"0#0", "0", 0},
        {"5#0", "1", 0},
        {" 2 * ( 3 + 4 ) - - 1 ", "15", 0},
        {"((2))", "2", 0},
        {"007", "7", 0},
        {"2+3)7", "5", 1},  // a closing bracket ends the formula
        {"(2+3", "5", 0},   // an unclosed one ends at the end of the text
        {"2*(3+(4", "14", 0},
        {"4294967296*4294967296", "18446744073709551616", 0},
        {"123456789012345678901234567890", "123456789012345678901234567890", 0},
        {"2#120*(2#100*3)+7%2", "5054990000090744961500065328816180751306964579226357340206926921729", 0},
        {"115792089237316195423570985008687907853269984665640564039457584007913129639935",
         "115792089237316195423570985008687907853269984665640564039457584007913129639935", 0},
    };
    start_library({-32, 0, "factor"});
    formula_val = korvex_apps::new_number();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        formula_ptr = c.text;
        ASSERT_TRUE(evalformula());
        EXPECT_EQ(to_mpz(formula_val), mpz_class(c.value));
        EXPECT_EQ(static_cast<int>(std::strlen(formula_ptr)), c.rest);
    }
}

// A refused formula leaves the evaluator as it was: the deepest nesting it
// takes still evaluates after one that went too deep, wherever that stopped.
TEST(Formula, RefusesMalformedFormulasAndGoesOn) {
    start_library({-32, 0, "factor"});
    formula_val = korvex_apps::new_number();
    const std::string deepest = std::string(1000, '(') + "7";
    const std::string refused[] = {"", "2*", "2 3", "(2+)", std::string(1001, '(') + "7", "((" + deepest};
    testing::internal::CaptureStdout();
    for (const std::string& text : refused) {
        formula_ptr = text.c_str();
        EXPECT_FALSE(evalformula()) << text.substr(0, 20);
        formula_ptr = deepest.c_str();
        ASSERT_TRUE(evalformula());
        EXPECT_EQ(to_mpz(formula_val), 7);
    }
    testing::internal::GetCapturedStdout();
}

}  // namespace

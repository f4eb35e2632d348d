// The elliptic curve method: factors whose group order on the first curve is
// smooth are found and divided out, also for a target of eight full words.
#include <gtest/gtest.h>

#include "factor_runner.h"

using namespace factor_test;

namespace {

class CurveMethod : public ::testing::TestWithParam<fixture_number> {};

TEST_P(CurveMethod, FindsTheSmoothOrderFactor) {
    const fixture_number& f = GetParam();
    const auto run = run_factor({"-f", as_formula(f.n)}, 600);
    EXPECT_EQ(run.output.substr(0, 10 + f.n.size() + 1), "factoring " + f.n + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(prime_factors(run.output), f.factors) << run.output;
    // The cofactor is prime, so the program ends inside the method.
    EXPECT_NE(run.output.find("lenstra's method using 8 curves\n"), std::string::npos);
    EXPECT_EQ(run.output.find("finally - the quadratic sieve"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Fixture, CurveMethod, ::testing::ValuesIn(load_numbers("ecm")),
                         [](const auto& info) { return "digits" + std::to_string(info.param.n.size()); });

}  // namespace

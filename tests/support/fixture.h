// A test run once per library configuration, with numbers allocated for it.
#ifndef KORVEX_TEST_FIXTURE_H
#define KORVEX_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include "oracle.h"
#include "owned_test_number.h"

namespace korvex_test {

template <int count>
class configured_test : public ::testing::TestWithParam<config> {
protected:
    void SetUp() override {
        start_library(GetParam());
        for (auto& n : v) n = new_number();
    }

    gmp_randclass rng{gmp_randinit_default};
    owned_number v[count];
};

// The same in error-continue mode; every routine must have left the trace.
template <int count>
class soft_configured_test : public configured_test<count> {
protected:
    void SetUp() override {
        configured_test<count>::SetUp();
        korvex::lib.soft_errors = 1;
    }
    void TearDown() override { EXPECT_EQ(korvex::lib.trace_depth, 0); }
};

}  // namespace korvex_test

#endif

// A test run once per library configuration, with numbers allocated for it.
#ifndef KORVEX_TEST_FIXTURE_H
#define KORVEX_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>

#include "oracle.h"

namespace korvex_test {

template <int count>
class configured_test : public ::testing::TestWithParam<config> {
protected:
    void SetUp() override {
        start_library(GetParam());
        for (auto& n : v) n = korvex::korvar(0);
    }
    void TearDown() override {
        for (auto& n : v) std::free(n);
    }

    gmp_randclass rng{gmp_randinit_default};
    korvex::bignum v[count]{};
};

// The same in error-continue mode; every routine must have left the trace.
template <int count>
class soft_configured_test : public configured_test<count> {
protected:
    void SetUp() override {
        configured_test<count>::SetUp();
        korvex::lib.soft_errors = 1;
    }
    void TearDown() override {
        EXPECT_EQ(korvex::lib.trace_depth, 0);
        configured_test<count>::TearDown();
    }
};

}  // namespace korvex_test

#endif

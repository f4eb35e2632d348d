// Failures of the elementary functions: the error number, the result left, and
// the working precision back at max_words afterwards.
#include <gtest/gtest.h>

#include <internal.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../../lib/flashfn/workspace.h"
#include "child.h"
#include "flash_values.h"
#include "oracle.h"

using namespace korvex;
using namespace korvex_test;

namespace {

class FlashFnFailure : public ::testing::Test {
protected:
    // Starts the library at a size, with fresh numbers.
    void start(std::int16_t digits) {
        if (lib.lib_active) kordone();
        korsys(digits, 0);
        lib.soft_errors = 1;
        for (auto& n : v) n = new_number();
    }
    void SetUp() override { start(10); }
    void set(const std::string& text, bignum x) { set_flash(parse_fraction(text), x, v[6], v[7]); }
    std::string text(bignum x) { return to_mpq(x, v[6]).get_str(); }

    struct failure {
        const char* what;
        std::function<void(bignum, bignum)> function;
        const char* x;
        int error;
        const char* left;  // the result afterwards; "" where nothing is promised
    };
    // Runs each case from a clean error state and checks what it leaves.
    void expect_failures(const std::vector<failure>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            set(c.x, v[0]);
            set("12345/678", v[1]);
            c.function(v[0], v[1]);
            EXPECT_EQ(lib.err_code, c.error);
            EXPECT_EQ(lib.work_words, lib.max_words);
            lib.err_code = 0;
            if (c.left[0] != '\0') {
                EXPECT_EQ(text(v[1]), c.left);
            }
        }
    }
    // x^y through fpowf, with y in v[2].
    std::function<void(bignum, bignum)> power(const char* y) {
        return [this, y](bignum x, bignum z) {
            set(y, v[2]);
            fpowf(x, v[2], z);
        };
    }
    std::function<void(bignum, bignum)> root(int n) {
        return [this, n](bignum x, bignum w) { returned = froot(x, static_cast<std::int16_t>(n), w); };
    }

    owned_number v[8];
    int returned = -1;
};

TEST_F(FlashFnFailure, DomainAndOverflowErrors) {
    expect_failures({
        {"flog(0)", flog, "0", error_log_nonpositive, "0"},
        {"flog(-2)", flog, "-2", error_log_nonpositive, "-2"},
        {"fexp(16384)", fexp, "16384", error_flash_overflow, "16384"},
        {"fexp(20001/2)", fexp, "20001/2", error_flash_overflow, ""},
        {"fexp(300)", fexp, "300", error_flash_overflow, ""},
        {"froot(-4, 2)", root(2), "-4", error_even_root, "-4"},
        {"froot(-4/9, -4)", root(-4), "-4/9", error_even_root, "-4/9"},
        {"froot(3, 0)", root(0), "3", error_illegal_root, ""},
        {"fpowf(-4, 1/2)", power("1/2"), "-4", error_even_root, "-4"},
        {"fpowf(-2, 3/2)", power("3/2"), "-2", error_log_nonpositive, ""},
        {"fpowf(2, 1000000)", power("1000000"), "2", error_flash_overflow, ""},
        {"fasin(2)", fasin, "2", error_even_root, ""},
        {"facos(-3/2)", facos, "-3/2", error_even_root, ""},
        {"facosh(1/2)", facosh, "1/2", error_even_root, ""},
        {"facosh(0)", facosh, "0", error_even_root, ""},
        {"facosh(-2)", facosh, "-2", error_log_nonpositive, ""},
        {"facosh(-1)", facosh, "-1", error_log_nonpositive, ""},
        {"fatanh(1)", fatanh, "1", error_flash_overflow, ""},
        {"fatanh(-1)", fatanh, "-1", error_flash_overflow, ""},
        {"fatanh(2)", fatanh, "2", error_log_nonpositive, ""},
        {"fsinh(-16384)", fsinh, "-16384", error_flash_overflow, ""},
        {"fcosh(300)", fcosh, "300", error_flash_overflow, ""},
    });
}

TEST_F(FlashFnFailure, EvenRootOfANegativeNumberReturnsInexact) {
    set("-4", v[0]);
    EXPECT_EQ(froot(v[0], 2, v[1]), 0);
    EXPECT_EQ(lib.err_code, error_even_root);
    // While an error is pending every routine returns at once; froot says 1.
    set("9", v[0]);
    EXPECT_EQ(froot(v[0], 2, v[1]), 1);
    lib.err_code = 0;
    EXPECT_EQ(text(v[1]), "-4");
}

TEST_F(FlashFnFailure, ResultsBeyondTheEndsOfTheSizeRoundWithoutAnError) {
    start(word_size_bits == 16 ? 10 : -20);
    // With 160 bits the smallest flash number is 1/(2^160 - 1):
    // e^-111 lies below it and its last convergent that fits is 0, while e^-110
    // is about 1/2^158.7 and still has one. tanh x rounds to +-1 long before
    // e^|x| leaves the size; an exponential that does not fit is an overflow.
    struct rounded {
        const char* what;
        void (*function)(bignum, bignum);
        const char* x;
        const char* expected;  // "" for a non-zero value other than +-1
    };
    const rounded cases[] = {
        {"fexp(-111)", fexp, "-111", "0"},
        {"fexp(-33001/2)", fexp, "-33001/2", "0"},
        {"fexp(-16384)", fexp, "-16384", "0"},
        {"fexp(-110)", fexp, "-110", ""},
        {"fexp(-1000000007/3)", fexp, "-1000000007/3", "0"},
        // A double-length cross product on the way once ended in a division
        // by zero here.
        {"fexp(2^-158)", fexp, "1/365375409332725729550921208179070754913983135744", "1"},
        {"ftanh(60)", ftanh, "60", "1"},
        {"ftanh(-60)", ftanh, "-60", "-1"},
        {"ftanh(20000)", ftanh, "20000", "1"},
        {"ftanh(-10^40)", ftanh, "-10000000000000000000000000000000000000000", "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set(c.x, v[0]);
        lib.last_exact = 1;
        c.function(v[0], v[1]);
        EXPECT_EQ(lib.err_code, 0);
        EXPECT_EQ(lib.last_exact, 0);
        lib.err_code = 0;
        if (c.expected[0] != '\0')
            EXPECT_EQ(text(v[1]), c.expected);
        else
            EXPECT_NE(v[1][0], 0u);
    }
    expect_failures({
        {"fsinh(-111)", fsinh, "-111", error_flash_overflow, ""},
        {"fcosh(-20000)", fcosh, "-20000", error_flash_overflow, ""},
        {"fexp(111)", fexp, "111", error_flash_overflow, ""},
    });
}

TEST_F(FlashFnFailure, TheTraceNamesTheFunctionCalled) {
    // Without error-continue mode the report names the failing routine and its callers.
    set("1/2", v[0]);
    const child_result result = run_in_child([&] {
        lib.soft_errors = 0;
        facosh(v[0], v[1]);
    });
    EXPECT_NE(result.output.find("KORVEX error from routine froot"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("called from facosh"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Even root of a negative number"), std::string::npos) << result.output;
}

#ifndef NDEBUG
TEST_F(FlashFnFailure, DebugBuildsCatchACallIntoHeldWorkspace) {
    // pi is not cached yet, so fpi computes it in scratch11-13: a caller
    // holding a value there must not call it.
    EXPECT_DEATH(
        {
            workspace_hold held(ws11);
            fpi(v[0]);
        },
        "its caller holds its workspace");
    // With pi cached, fpi touches no workspace and may be called.
    fpi(v[0]);
    workspace_hold held(ws11 | ws12 | ws13);
    fpi(v[1]);
    EXPECT_EQ(to_mpq(v[0], v[6]), to_mpq(v[1], v[6]));
}
#endif

}  // namespace

// Exact results, special values, symmetries and the argument folding of the
// elementary functions.
#include <gtest/gtest.h>

#include <internal.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "flash_values.h"
#include "oracle.h"

using namespace korvex;
using namespace korvex_test;

namespace {

// Runs each test once at every size from sizes(). v[6] and v[7] are kept as scratch for the
// conversions below, so the tests keep their own values in v[0] to v[5].
class FlashFn : public sized_test<8> {
protected:
    // Parses the text to a canonical rational and packs its numerator and denominator, through
    // v[6] and v[7], into x. The value must fit the current size.
    void set(const char* text, bignum x) { set_flash(parse_fraction(text), x, v[6], v[7]); }
    // Reads x back as an exact canonical rational from its top and bottom, so every comparison is
    // between exact values and never between rounded doubles.
    mpq_class value(bignum x) { return to_mpq(x, v[6]); }
    // Canonical text, so an integer appears with no denominator, e.g. "-32" and not "-32/1".
    std::string text(bignum x) { return value(x).get_str(); }
};

TEST_P(FlashFn, PowersAndRootsOfExactValuesAreExact) {
    struct power_case {
        const char* x;
        int n;
        const char* expected;
    };
    // The cases expect 0^0 and 0^-3 to give "0". 3^100 spans many words, and 1^-32768 uses the
    // smallest int16 exponent.
    const power_case powers[] = {
        {"2/3", 3, "8/27"},    {"3/5", -2, "25/9"},
        {"0", 0, "0"},         {"0", -3, "0"},
        {"7/2", 0, "1"},       {"-2", 5, "-32"},
        {"-2/3", -3, "-27/8"}, {"3", 100, "515377520732011331036461129765621272702107522001"},
        {"5/7", 1, "5/7"},     {"1", -32768, "1"},
    };
    for (const auto& c : powers) {
        SCOPED_TRACE(testing::Message() << "fpower(" << c.x << ", " << c.n << ")");
        set(c.x, v[0]);
        // Setting the flag to 1 first means the check below shows that the call itself kept it at
        // 1.
        lib.last_exact = 1;
        fpower(v[0], static_cast<std::int16_t>(c.n), v[1]);
        EXPECT_EQ(lib.err_code, 0);
        EXPECT_EQ(text(v[1]), c.expected);
        EXPECT_EQ(lib.last_exact, 1);
    }
    // A negative n takes the reciprocal root: (1/32) with n = -5 gives 2. The long case is
    // (3^25)^4 = 3^100, so its fourth root is 3^25 = 847288609443.
    const power_case roots[] = {
        {"4/9", 2, "2/3"},
        {"-8/27", 3, "-2/3"},
        {"1/32", -5, "2"},
        {"0", 2, "0"},
        {"5/7", 1, "5/7"},
        {"5/7", -1, "7/5"},
        {"515377520732011331036461129765621272702107522001", 4, "847288609443"},
        {"-1/243", -5, "-3"},
    };
    for (const auto& c : roots) {
        SCOPED_TRACE(testing::Message() << "froot(" << c.x << ", " << c.n << ")");
        set(c.x, v[0]);
        lib.last_exact = 1;
        // froot returns 1 for an exact root. Here it writes the result over its own operand v[0].
        EXPECT_EQ(froot(v[0], static_cast<std::int16_t>(c.n), v[0]), 1);
        EXPECT_EQ(lib.err_code, 0);
        EXPECT_EQ(text(v[0]), c.expected);
        EXPECT_EQ(lib.last_exact, 1);
    }
    struct general_case {
        const char* x;
        const char* y;
        const char* expected;
    };
    // The exponent may be a fraction. (16/81)^(-1/4) = (2/3)^-1 = 3/2, and -8 with exponent 1/3
    // gives -2 because the root's index is odd.
    const general_case general[] = {
        {"8", "1/3", "2"},   {"16/81", "-1/4", "3/2"}, {"2/3", "3", "8/27"},
        {"-8", "1/3", "-2"}, {"0", "3/2", "0"},        {"5", "0", "1"},
    };
    for (const auto& c : general) {
        SCOPED_TRACE(testing::Message() << "fpowf(" << c.x << ", " << c.y << ")");
        set(c.x, v[0]);
        set(c.y, v[1]);
        lib.last_exact = 1;
        fpowf(v[0], v[1], v[2]);
        EXPECT_EQ(lib.err_code, 0);
        EXPECT_EQ(text(v[2]), c.expected);
        EXPECT_EQ(lib.last_exact, 1);
    }
}

TEST_P(FlashFn, InexactRootsAndPowersTakeTheirDocumentedRoutes) {
    // The square root of 2 is the rounded periodic continued fraction.
    set("2", v[0]);
    // A return of 0 marks an inexact root.
    EXPECT_EQ(froot(v[0], 2, v[1]), 0);
    lib.sqrt_r0 = 1;
    lib.sqrt_rest = 1;
    // The two fields seed gen_sqrt before build turns its continued fraction into a number at the
    // current size. froot's result must match it exactly, not just closely.
    build(v[2], gen_sqrt);
    EXPECT_EQ(value(v[1]), value(v[2]));
    // x^(1/2) is the square root, and x^-2 the reciprocal square.
    set("1/2", v[3]);
    // 2^(1/2) through fpowf must give the very same number as froot(2, 2).
    fpowf(v[0], v[3], v[4]);
    EXPECT_EQ(value(v[4]), value(v[1]));
    set("7/3", v[0]);
    EXPECT_EQ(froot(v[0], -2, v[1]), 0);
    EXPECT_EQ(froot(v[0], 2, v[2]), 0);
    frecip(v[2], v[2]);
    // The two routes each round separately, so they only need to agree within four times the error
    // of the best convergent at this size.
    EXPECT_LE(abs(value(v[1]) - value(v[2])), rounding_error(value(v[2])) * 4);
    // e^1 is the continued fraction of e, and e^-1 its reciprocal.
    set("1", v[0]);
    fexp(v[0], v[1]);
    build(v[2], gen_e);
    EXPECT_EQ(value(v[1]), value(v[2]));
    set("-1", v[0]);
    fexp(v[0], v[1]);
    // The reciprocal of e's value is compared exactly, so e^-1 must be the exact reciprocal of the
    // rounded e.
    EXPECT_EQ(value(v[1]), 1 / value(v[2]));
    // tan 1 is the continued fraction of tan 1.
    set("1", v[0]);
    ftan(v[0], v[1]);
    build(v[2], gen_tan1);
    EXPECT_EQ(value(v[1]), value(v[2]));
    EXPECT_EQ(lib.err_code, 0);
}

TEST_P(FlashFn, ValuesFromPi) {
    bignum pi = v[5];
    lib.last_exact = 1;
    fpi(pi);
    // pi is irrational, so computing it clears last_exact. The result is also what lib.pi_cache
    // then holds.
    EXPECT_EQ(lib.last_exact, 0);
    EXPECT_EQ(value(pi), value(lib.pi_cache));
    // A second fpi is the cached value, counted inexact.
    lib.last_exact = 1;
    fpi(v[0]);
    EXPECT_EQ(lib.last_exact, 0);
    EXPECT_EQ(value(v[0]), value(pi));

    struct pi_case {
        void (*function)(bignum, bignum);
        const char* x;
        int numerator, denominator;  // the result is pi * n / d
    };
    const pi_case cases[] = {
        {fatan, "1", 1, 4},   {fatan, "-1", -1, 4}, {fasin, "1", 1, 2},
        {fasin, "-1", -1, 2}, {facos, "1", 0, 1},   {facos, "0", 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " -> pi * " << c.numerator << "/" << c.denominator);
        set(c.x, v[0]);
        c.function(v[0], v[1]);
        // Each result must equal the cached pi scaled by n/d. For example, facos(1) gives pi * 0/1
        // = 0.
        fpmul(pi, static_cast<std::int16_t>(c.numerator), static_cast<std::int16_t>(c.denominator), v[2]);
        EXPECT_EQ(lib.err_code, 0);
        EXPECT_EQ(value(v[1]), value(v[2]));
    }
    set("1", v[0]);
    facosh(v[0], v[1]);
    // acosh 1 is exactly 0.
    EXPECT_EQ(text(v[1]), "0");
    // arctan 2 is pi/2 less the arctangent of 1/2, rounded once more.
    set("1/2", v[0]);
    fatan(v[0], v[1]);
    static const std::int16_t from_half_pi[5] = {108, -2, 1, 2, 0};
    flop(v[1], pi, from_half_pi, v[1]);
    set("2", v[0]);
    fatan(v[0], v[2]);
    // fatan(2) must give exactly the value built from arctan(1/2) and pi above.
    EXPECT_EQ(value(v[2]), value(v[1]));
    EXPECT_EQ(lib.err_code, 0);
}

TEST_P(FlashFn, SpecialValuesEnterNoTrace) {
    struct special_case {
        const char* name;
        void (*function)(bignum, bignum);
        const char* x;
        const char* expected;
    };
    const special_case cases[] = {
        {"fexp", fexp, "0", "1"},   {"flog", flog, "1", "0"},     {"fsin", fsin, "0", "0"},
        {"fcos", fcos, "0", "1"},   {"ftan", ftan, "0", "0"},     {"fatan", fatan, "0", "0"},
        {"fasin", fasin, "0", "0"}, {"ftanh", ftanh, "0", "0"},   {"fatanh", fatanh, "0", "0"},
        {"fsinh", fsinh, "0", "0"}, {"fasinh", fasinh, "0", "0"}, {"fcosh", fcosh, "0", "1"},
    };
    // Tracing is on, so any trace output during the calls would show up in the captured stdout.
    lib.trace_print = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set("12345/678", v[1]);  // a result that must be overwritten
        set(c.x, v[0]);
        testing::internal::CaptureStdout();
        c.function(v[0], v[1]);
        // Special arguments must return before anything is traced.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(text(v[1]), c.expected);
    }
    set("5/3", v[0]);
    testing::internal::CaptureStdout();
    fpower(v[0], 0, v[1]);
    EXPECT_EQ(froot(v[0], 1, v[2]), 1);
    // Clearing the first word makes v[3] the zero that is then raised to the 7th power.
    v[3][0] = 0;
    fpower(v[3], 7, v[4]);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(text(v[1]), "1");
    EXPECT_EQ(text(v[2]), "5/3");
    EXPECT_EQ(text(v[4]), "0");
    // lib is shared by every later test, so tracing is turned off again here.
    lib.trace_print = 0;
}

TEST_P(FlashFn, Symmetries) {
    using unary = void (*)(bignum, bignum);
    struct symmetry {
        const char* name;
        unary function;
        int parity;  // f(-x) = parity * f(x)
    };
    const symmetry functions[] = {
        {"fsin", fsin, -1},   {"fcos", fcos, 1},    {"ftan", ftan, -1},  {"fatan", fatan, -1},   {"fasin", fasin, -1},
        {"ftanh", ftanh, -1}, {"fsinh", fsinh, -1}, {"fcosh", fcosh, 1}, {"fasinh", fasinh, -1},
    };
    const char* arguments[] = {"1/2", "1", "7/3", "355/113", "100", "1/1000", "3/4"};
    for (const auto& f : functions) {
        for (const char* x : arguments) {
            // fasin is skipped above 1, where its argument leaves the domain: 7/3, 355/113 and
            // 100.
            if (f.function == fasin && parse_fraction(x) > 1) continue;
            SCOPED_TRACE(testing::Message() << f.name << "(" << x << ")");
            set(x, v[0]);
            f.function(v[0], v[1]);
            // Negates x in place, so the second call sees -x.
            numneg(v[0], v[0]);
            f.function(v[0], v[2]);
            EXPECT_EQ(lib.err_code, 0);
            // Equality is exact: f(-x) must be exactly parity times f(x), not merely close to it.
            EXPECT_EQ(value(v[2]), f.parity * value(v[1]));
        }
    }
}

TEST_P(FlashFn, FoldingIntoTheFirstQuadrant) {
    // One point in each quadrant, beyond a turn, negative, and many turns out.
    const double points[] = {1.0, 2.0, 4.0, 5.0, 8.0, -2.0, -7.0, 1000.0, -12345.5};
    for (const double x : points) {
        for (int kind = 1; kind <= 3; ++kind) {
            SCOPED_TRACE(testing::Message() << "freduce(" << kind << ", " << x << ")");
            // Converts the double to a flash number so that freduce can fold it in place.
            dconv(x, v[0]);
            // The kind selects which function the fold keeps (1 tangent, 2 sine, 3 cosine,
            // matching f below). The return value is the sign to apply.
            const int sign = freduce(kind, v[0]);
            const double folded = fdsize(v[0]);
            EXPECT_TRUE(sign == 1 || sign == -1);
            EXPECT_GE(folded, 0.0);
            EXPECT_LE(folded, M_PI / 2);
            // The folded angle has the same tangent, sine or cosine up to the sign.
            double (*f)(double) = kind == 1   ? static_cast<double (*)(double)>(std::tan)
                                  : kind == 2 ? static_cast<double (*)(double)>(std::sin)
                                              : static_cast<double (*)(double)>(std::cos);
            // For x = 2: the sine folds to pi - 2 ≈ 1.1416 with sign +1, and the cosine folds to
            // the same angle with sign -1, since cos 2 = -cos(pi - 2).
            EXPECT_NEAR(sign * f(folded), f(x), 1e-9);
        }
    }
}

TEST_P(FlashFn, RootsNeedingPiBeforeItIsComputed) {
    // Square roots of operands of at most two words whose root is 16384 or
    // more go through the Newton iteration, which scales them by pi: the first
    // such call computes pi while the inverse functions hold the operand.
    using unary = void (*)(bignum, bignum);
    struct first_call {
        unary function;
        const char* x;
        double expected;
    };
    const first_call cases[] = {
        {fasinh, "20000", std::asinh(20000.0)},
        {facosh, "20000", std::acosh(20000.0)},
        {fasin, "1/20000", std::asin(1.0 / 20000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        TearDown();
        // Restarting the library empties the pi cache, so the first call below has to compute pi
        // in the middle of its work.
        SetUp();  // pi not computed yet
        set(c.x, v[0]);
        c.function(v[0], v[1]);
        // The second call finds pi cached. Equal results show that computing pi did not disturb
        // the first call's operand.
        c.function(v[0], v[2]);
        EXPECT_EQ(lib.err_code, 0);
        EXPECT_EQ(value(v[1]), value(v[2]));
        // The tolerance is relative to the expected value, because the results range from about
        // 5e-5 to about 10.6.
        EXPECT_NEAR(fdsize(v[1]), c.expected, 1e-12 * std::fabs(c.expected));
    }
}

TEST(FlashFnBases, AnInternalBaseBelowTheFullWord) {
    // Base 10^4 (or 10^9) words: the square-root generator's remainder and
    // the levels of the continued fractions come from the word base.
    if (lib.lib_active) kordone();
    // The second argument is 10 here, where every other test passes 0. This selects the
    // below-full-word base named in the comment above.
    korsys(40, 10);
    lib.soft_errors = 1;
    owned_number x = new_number(), y = new_number();
    using unary = void (*)(bignum, bignum);
    struct base_case {
        unary function;
        std::int16_t n, d;
        double expected;
    };
    const base_case cases[] = {
        {fexp, 1, 3, std::exp(1.0 / 3)},
        {flog, 2, 1, std::log(2.0)},
        {fsin, 1, 1, std::sin(1.0)},
        {fcos, 7, 3, std::cos(7.0 / 3)},
        {fatan, 1, 2, std::atan(0.5)},
        {fasinh, 20000, 1, std::asinh(20000.0)},
        {[](bignum, bignum p) { fpi(p); }, 0, 1, M_PI},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Builds the exact argument n/d in x.
        fconv(c.n, c.d, x);
        c.function(x, y);
        EXPECT_EQ(lib.err_code, 0);
        EXPECT_NEAR(fdsize(y), c.expected, 1e-14 * std::fabs(c.expected));
    }
    fconv(2, 1, x);
    // The square root of 2 is inexact at this base too, so froot returns 0.
    EXPECT_EQ(froot(x, 2, y), 0);
    EXPECT_NEAR(fdsize(y), std::sqrt(2.0), 1e-15);
    fconv(12345, 1, x);
    EXPECT_EQ(froot(x, 2, y), 0);
    EXPECT_NEAR(fdsize(y), std::sqrt(12345.0), 1e-12);
}

TEST(FlashFnSmallroot, IntegerSquareRoots) {
    struct root_case {
        std::int16_t a, guess, root;
    };
    // The cases expect the nearest integer root: 160 gives 13 (√160 ≈ 12.65), 2032 gives 45, 32767
    // gives 181. 0 gives 1, so the result is never below 1.
    const root_case cases[] = {
        {160, 16, 13}, {256, 16, 16}, {2032, 16, 45}, {0, 16, 1}, {1, 1, 1}, {32767, 32, 181}, {4096, 32, 64},
    };
    for (const auto& c : cases) EXPECT_EQ(smallroot(c.a, c.guess), c.root) << c.a;
}

// Names each instantiation after its size_config, so failures show which size they ran at.
INSTANTIATE_TEST_SUITE_P(Sizes, FlashFn, ::testing::ValuesIn(sizes()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

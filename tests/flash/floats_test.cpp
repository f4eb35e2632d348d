// Conversion between flash numbers and doubles.
#include <gtest/gtest.h>

#include <internal.h>

#include <cmath>
#include <limits>
#include <string>

#include "fixture.h"
#include "flash_oracle.h"

using namespace korvex;
using namespace korvex_test;

namespace {

using Floats = soft_configured_test<2>;

// The expansion of a positive double as the library forms it: integer part
// and reciprocal in double arithmetic, ending when a fraction comes out 0.
std::function<std::optional<mpz_class>(int)> double_quotients(double d) {
    auto value = std::make_shared<double>(d);
    return [value](int i) -> std::optional<mpz_class> {
        if (i == 0 && *value < 1) {
            *value = 1 / *value;
            return mpz_class(0);
        }
        if (*value == 0) return std::nullopt;
        const double whole = std::trunc(*value);
        *value -= whole;
        if (*value > 0) *value = 1 / *value;
        return mpz_class(whole);
    };
}

TEST_P(Floats, FromDoubleByTheRule) {
    bignum p = v[0];
    for (int trial = 0; trial < 400; ++trial) {
        const double mantissa = 1 + static_cast<double>(random_below(rng, 1ul << 30)) / (1ul << 30);
        const int exponent = static_cast<int>(random_below(rng, 120)) - 60;
        const double d = (trial % 2 ? -1 : 1) * std::ldexp(mantissa, exponent);
        SCOPED_TRACE(testing::Message() << "dconv(" << d << ")");
        // Counting quotients from 0 as the library does, however far the walk goes.
        int index = 0;
        auto quotients = double_quotients(std::fabs(d));
        const rule_result expected = round_by_rule([&](int) { return quotients(index++); }, lib.max_words);
        lib.last_exact = 1;
        dconv(d, p);
        if (!expected.value) {
            EXPECT_EQ(lib.err_code, error_flash_overflow);
            EXPECT_EQ(p[0], 0u);
            lib.err_code = 0;
            continue;
        }
        ASSERT_TRUE(holds(p, d < 0 ? mpq_class(-*expected.value) : *expected.value));
        EXPECT_EQ(lib.last_exact, expected.exact ? 1 : 0);
    }
}

TEST_P(Floats, ToDoubleWithinRounding) {
    bignum x = v[0];
    for (int trial = 0; trial < 300; ++trial) {
        const int top = static_cast<int>(random_below(rng, static_cast<unsigned long>(lib.max_words)));
        const int bottom = 1 + static_cast<int>(random_below(rng, static_cast<unsigned long>(lib.max_words - top)));
        mpq_class value(top == 0 ? mpz_class(1) : random_words(rng, top, true), random_words(rng, bottom, true));
        value.canonicalize();
        if (trial % 2) value = -value;
        const double expected = value.get_d();
        if (expected == 0 || std::fabs(std::log2(std::fabs(expected))) > 400) continue;
        from_mpq(value, x);
        lib.last_exact = 1;
        const double got = fdsize(x);
        EXPECT_NEAR(got / expected, 1.0, 1e-14) << value;
        EXPECT_EQ(lib.last_exact, 0);
        ASSERT_EQ(lib.err_code, 0);
    }
}

TEST_P(Floats, ToDoubleOutOfRange) {
    bignum x = v[0];
    // 1 / base^k and base^k for the smallest k beyond 2^530 either way, when they fit.
    const int bits =
        lib.word_base == 0 ? word_size_bits : static_cast<int>(std::log2(static_cast<double>(lib.word_base)));
    const int k = 530 / bits + 1;
    if (k + 1 > lib.max_words) GTEST_SKIP() << "no number that far out fits";
    mpz_class far;
    mpz_pow_ui(far.get_mpz_t(), internal_base().get_mpz_t(), static_cast<unsigned long>(k));
    for (const mpq_class& value : {mpq_class(1, far), mpq_class(-far)}) {
        from_mpq(value, x);
        EXPECT_EQ(fdsize(x), 0.0) << value;
        EXPECT_EQ(lib.err_code, error_double_to_flash) << value;
        lib.err_code = 0;
    }
    // Well inside the range nothing fails.
    mpz_pow_ui(far.get_mpz_t(), mpz_class(2).get_mpz_t(), 470);
    from_mpq(mpq_class(3, far), x);
    EXPECT_NEAR(fdsize(x), std::ldexp(3.0, -470), std::ldexp(1.0, -515));
    EXPECT_EQ(lib.err_code, 0);
}

INSTANTIATE_TEST_SUITE_P(Configs, Floats, ::testing::ValuesIn(arithmetic_configs()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FloatsByHand, KnownConversions) {
    start_library({10, 0, "full10"});
    lib.soft_errors = 1;
    owned_number p = new_number();
    const struct {
        double d;
        const char* value;
    } exact[] = {{0.5, "1/2"}, {-2.5, "-5/2"}, {0.1, "1/10"}, {0.75, "3377699720527873/4503599627370497"},
                 {0, "0"},     {-7, "-7"}};
    for (const auto& c : exact) {
        lib.last_exact = 1;
        dconv(c.d, p);
        EXPECT_EQ(to_mpq(p).get_str(), c.value) << c.d;
        EXPECT_EQ(lib.last_exact, 1) << c.d;
    }
    fconv(1, 3, p);
    EXPECT_DOUBLE_EQ(fdsize(p), 1.0 / 3);
    fconv(-1, 10000, p);
    fpmul(p, 1, 10, p);
    EXPECT_DOUBLE_EQ(fdsize(p), -0.00001);
    // Zero answers 0.0 without counting as a conversion.
    lib.last_exact = 1;
    intset(0, p);
    EXPECT_EQ(fdsize(p), 0.0);
    EXPECT_EQ(lib.last_exact, 1);

    // Not a number and the infinities have no expansion: a conversion failure,
    // where a finite float too large for the size overflows.
    for (const double d : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
        intset(9, p);
        dconv(d, p);
        EXPECT_EQ(lib.err_code, error_double_to_flash) << d;
        EXPECT_EQ(p[0], 0u);
        lib.err_code = 0;
    }
    dconv(1e300, p);
    EXPECT_EQ(lib.err_code, error_flash_overflow);
    lib.err_code = 0;
    dconv(1e-300, p);  // the reciprocal is too large: the nearest convergent that fits is 0
    EXPECT_EQ(lib.err_code, 0);
    EXPECT_EQ(p[0], 0u);

    // With four words of 16 bits the long form of 0.75 does not fit.
    if constexpr (word_size_bits == 16) {
        start_library({-8, 0, "full4"});
        p = new_number();
        lib.last_exact = 1;
        dconv(0.75, p);
        EXPECT_EQ(to_mpq(p).get_str(), "3/4");
        EXPECT_EQ(lib.last_exact, 0);
    }
}

}  // namespace

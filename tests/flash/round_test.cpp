// Rounding by continued fractions: round, flop and the four operations choose
// the convergent an independent walk of the expansion gives, and say whether
// it is exact; the generators hand out the known expansions.
#include <gtest/gtest.h>

#include <internal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"
#include "flash_oracle.h"

using namespace korvex;
using namespace korvex_test;

namespace {

// Full-base configurations down to two words, and the arithmetic ones.
std::vector<config> rounding_configs() {
    std::vector<config> configs;
    if constexpr (word_size_bits == 16)
        configs = {{-4, 0, "full2"}, {-6, 0, "full3"}, {-8, 0, "full4"}, {8, 10, "base10w2"}, {27, 3, "base3w3"}};
    else
        configs = {{-8, 0, "full2"}, {-12, 0, "full3"}, {-16, 0, "full4"}, {18, 10, "base10w2"}, {57, 3, "base3w3"}};
    for (const config& c : arithmetic_configs()) configs.push_back(c);
    return configs;
}

class Rounding : public soft_configured_test<4> {
protected:
    mpz_class random_integer(int max_length) {
        const int n = 1 + static_cast<int>(random_below(rng, static_cast<unsigned long>(max_length)));
        return random_words(rng, n, random_below(rng, 2) == 0);
    }
    // A random rational up to `words` words a part; often with a reduced form that fits.
    mpq_class random_value(int words) {
        mpq_class v(random_integer(words), random_integer(words));
        if (random_below(rng, 3) == 0) {
            const int small = 1 + static_cast<int>(random_below(rng, static_cast<unsigned long>(lib.max_words)));
            const int top = static_cast<int>(random_below(rng, static_cast<unsigned long>(small)));
            v = mpq_class(random_integer(top == 0 ? 1 : top), random_integer(small - top == 0 ? 1 : small - top));
        }
        v.canonicalize();
        if (random_below(rng, 2) == 0) v = -v;
        return v;
    }
    // A random operand that fits the capacity, of up to `words` words a part.
    mpq_class random_operand(int words) {
        mpq_class v = random_value(words);
        while (word_count(v.get_num()) + word_count(v.get_den()) > lib.max_words) v = random_value(lib.max_words / 2);
        return v;
    }
    // The result in z (which held `before`) is what the rule gives for
    // num/den. A denominator of 1 as given is an integer, never approximated.
    ::testing::AssertionResult rounded(bignum z, const mpz_class& num, const mpz_class& den, const mpq_class& before) {
        const mpq_class value = mpq_class(num) / den;
        rule_result expected = round_rational(value, lib.max_words);
        if (abs(den) == 1) expected = {word_count(num) > lib.max_words ? std::nullopt : std::optional(value), true};
        if (!expected.value) {
            if (lib.err_code != error_flash_overflow) return ::testing::AssertionFailure() << "no Flash overflow";
            lib.err_code = 0;
            return holds(z, before) << " (unchanged after the overflow)";
        }
        if (lib.err_code != 0) return ::testing::AssertionFailure() << "error " << lib.err_code;
        const ::testing::AssertionResult result = holds(z, *expected.value);
        if (!result) return result;
        if (lib.last_exact != (expected.exact ? 1 : 0))
            return ::testing::AssertionFailure() << "last_exact " << lib.last_exact << " for " << *expected.value;
        return ::testing::AssertionSuccess();
    }
};

TEST_P(Rounding, QuotientsOfIntegers) {
    bignum z = v[0];
    const mpq_class before(5, 7);
    for (int trial = 0; trial < 300; ++trial) {
        mpz_class a = random_integer(2 * lib.max_words), b = random_integer(2 * lib.max_words);
        if (trial % 3 == 0) {  // a common factor over a reduced form that may fit
            const mpq_class r = random_value(lib.max_words / 2 + 1);
            const mpz_class g = random_integer(lib.max_words);
            a = abs(r.get_num()) * g;
            b = r.get_den() * g;
        }
        if (trial % 2 == 1) a = -a;
        SCOPED_TRACE(testing::Message() << "round(" << a << ", " << b << ")");
        from_mpz(a, internals.scratch5);
        from_mpz(b, internals.scratch6);
        from_mpq(before, z);
        lib.last_exact = 1;
        round(internals.scratch5, internals.scratch6, z);
        ASSERT_TRUE(rounded(z, a, b, before));
    }
}

TEST_P(Rounding, OperationsOnFullSizeOperands) {
    using operation = void (*)(bignum, bignum, bignum);
    const struct {
        operation run;
        mpq_class (*exact)(const mpq_class&, const mpq_class&);
    } operations[] = {
        {fadd, [](const mpq_class& a, const mpq_class& b) { return mpq_class(a + b); }},
        {fsub, [](const mpq_class& a, const mpq_class& b) { return mpq_class(a - b); }},
        {fmul, [](const mpq_class& a, const mpq_class& b) { return mpq_class(a * b); }},
        {fdiv, [](const mpq_class& a, const mpq_class& b) { return mpq_class(a / b); }},
    };
    bignum x = v[0], y = v[1], z = v[2];
    const mpq_class before(-2, 9);
    for (int trial = 0; trial < 80; ++trial) {
        const mpq_class a = random_operand(lib.max_words), b = random_operand(lib.max_words);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << "operation " << k << " on " << a << ", " << b);
            from_mpq(a, x);
            from_mpq(b, y);
            from_mpq(before, z);
            lib.last_exact = 1;
            operations[k].run(x, y, z);
            const mpq_class exact = operations[k].exact(a, b);
            // Integers added or multiplied, and division of an integer by
            // 1/n, reach round with a denominator of 1.
            const bool integer = a.get_den() == 1 && (k == 3 ? abs(b.get_num()) == 1 : b.get_den() == 1);
            ASSERT_TRUE(rounded(z, integer ? exact.get_num() : exact.get_num() * 3,
                                integer ? exact.get_den() : exact.get_den() * 3, before));
        }
    }
}

TEST_P(Rounding, FlopWithAnyOperationVector) {
    bignum x = v[0], y = v[1], z = v[2];
    const mpq_class before(1, 3);
    for (int trial = 0; trial < 150; ++trial) {
        const mpq_class a = random_operand(lib.max_words / 2), b = random_operand(lib.max_words / 2);
        std::int16_t op[5];
        op[0] = static_cast<std::int16_t>(random_below(rng, 256));
        // Now and then the multipliers at the ends of their range.
        const bool extreme = trial % 5 == 0;
        for (int t = 1; t <= 4; ++t)
            op[t] = extreme ? static_cast<std::int16_t>(random_below(rng, 2) == 0 ? INT16_MIN : INT16_MAX)
                            : static_cast<std::int16_t>(static_cast<long>(random_below(rng, 61)) - 30);
        if (op[1] == 0) op[1] = 1;
        if (op[3] == 0) op[3] = -1;
        const mpq_class parts[4] = {mpq_class(a.get_num() * b.get_num()), mpq_class(a.get_num() * b.get_den()),
                                    mpq_class(a.get_den() * b.get_num()), mpq_class(a.get_den() * b.get_den())};
        const auto term = [&](int t) { return op[t] * parts[(op[0] >> (2 * (4 - t))) & 3]; };
        const mpz_class num = mpq_class(term(1) + term(2)).get_num(), den = mpq_class(term(3) + term(4)).get_num();
        SCOPED_TRACE(testing::Message() << "selector " << op[0] << " on " << a << ", " << b);
        from_mpq(a, x);
        from_mpq(b, y);
        from_mpq(before, z);
        lib.last_exact = 1;
        // The result may go over an operand.
        const bool in_place = trial % 3 == 1;
        flop(x, y, op, in_place ? x : z);
        if (in_place) numcopy(x, z);
        if (den == 0) {
            EXPECT_EQ(lib.err_code, num == 0 ? 0 : error_flash_overflow);
            lib.err_code = 0;
            continue;
        }
        ASSERT_TRUE(rounded(z, num, den, in_place ? a : before));
    }
}

// Expansions with long runs of large quotients grow the convergents by nearly
// a word a step, so the bound on a batch near the limit leaves several
// convergents to take singly; at full precision every one that fits is taken.
TEST_P(Rounding, LargeQuotientsNearTheLimit) {
    bignum z = v[0];
    const unsigned long largest = word_size_bits == 16 ? 1UL << 15 : 1UL << 30;
    for (int trial = 0; trial < 200; ++trial) {
        // Numerator and denominator from the continued fraction [q0; q1, ...].
        mpz_class num = 1, den = 0;
        const int length = 2 + static_cast<int>(random_below(rng, static_cast<unsigned long>(4 * lib.max_words)));
        for (int k = 0; k < length && word_count(num) < 2 * lib.max_words - 1; ++k) {
            const unsigned long q = 1 + random_below(rng, random_below(rng, 4) == 0 ? 8 : largest);
            const mpz_class older = den;
            den = num;
            num = q * num + older;
        }
        SCOPED_TRACE(testing::Message() << "round(" << num << ", " << den << ")");
        from_mpz(num, internals.scratch5);
        from_mpz(den, internals.scratch6);
        lib.last_exact = 1;
        round(internals.scratch5, internals.scratch6, z);
        ASSERT_TRUE(rounded(z, num, den, mpq_class(0)));
    }
}

// A square whose expansion the end game once cut a convergent short (16-bit
// words, 16 of them).
TEST(RoundingByHand, SquareTakesTheLastConvergentThatFits) {
    start_library({-32, 0, "full"});
    lib.soft_errors = 1;
    lib.text_base = 16;
    owned_number x = new_number();
    cinstr(x, "-33333333333333333333/33333333333333333333333333326635");
    const mpq_class exact = to_mpq(x) * to_mpq(x);
    fmul(x, x, x);
    ASSERT_EQ(lib.err_code, 0);
    EXPECT_TRUE(holds(x, *round_rational(exact, lib.max_words).value));
}

TEST_P(Rounding, LowerWorkingPrecisionStopsNearTheLimit) {
    if (lib.max_words < 4) GTEST_SKIP() << "no lower precision to try";
    bignum z = v[0];
    for (int trial = 0; trial < 100; ++trial) {
        const mpz_class a = random_integer(2 * lib.max_words), b = random_integer(2 * lib.max_words);
        lib.work_words =
            static_cast<std::int16_t>(2 + random_below(rng, static_cast<unsigned long>(lib.max_words - 3)));
        const int limit = lib.work_words + 1;
        SCOPED_TRACE(testing::Message() << "round(" << a << ", " << b << ") at " << lib.work_words << " words");
        from_mpz(a, internals.scratch5);
        from_mpz(b, internals.scratch6);
        round(internals.scratch5, internals.scratch6, z);
        if (word_count(a / b) > lib.max_words) {
            EXPECT_EQ(lib.err_code, error_flash_overflow);
            lib.err_code = 0;
            continue;
        }
        ASSERT_EQ(lib.err_code, 0);
        // The convergents up to the first whose parts take more than the
        // limit: the result is that one or one of the two before it.
        std::vector<mpq_class> convergents;
        auto quotients = quotients_of(mpq_class(a) / b);
        mpz_class p_older = 0, p_old = 1, q_older = 1, q_old = 0;
        for (std::optional<mpz_class> q = quotients(0); q; q = quotients(0)) {
            const mpz_class p = *q * p_old + p_older, r = *q * q_old + q_older;
            convergents.emplace_back(p, r);
            if (word_count(p) + word_count(r) > limit) break;
            p_older = p_old, p_old = p, q_older = q_old, q_old = r;
        }
        const mpq_class got = to_mpq(z);
        const auto at = std::find(convergents.begin(), convergents.end(), got);
        ASSERT_NE(at, convergents.end()) << got << " is no convergent up to " << convergents.back();
        EXPECT_LE(convergents.end() - at, 3) << got;
    }
    lib.work_words = lib.max_words;
}

INSTANTIATE_TEST_SUITE_P(Configs, Rounding, ::testing::ValuesIn(rounding_configs()),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases worked out by hand for small numbers in the full base.
TEST(RoundingByHand, SmallCapacities) {
    if constexpr (word_size_bits != 16) GTEST_SKIP() << "the figures are for 16-bit words";
    start_library({-4, 0, "full2"});
    lib.soft_errors = 1;
    owned_number a = new_number(), b = new_number(), z = new_number();
    const struct {
        const char* a;
        const char* b;
        const char* result;
        int exact;
    } cases[] = {
        {"1000000007", "3000000001", "1/3", 0},  // the next convergent takes four words
        {"1", "1048577", "1/1048577", 0},        // fits as 1/d, but 1 counts as a word
        {"3", "196611", "1/65537", 0},          {"6", "4", "3/2", 1}, {"-6", "4", "-3/2", 1}, {"4", "4", "1", 1},
    };
    for (const auto& c : cases) {
        from_mpz(mpz_class(c.a), a);
        from_mpz(mpz_class(c.b), b);
        lib.last_exact = 1;
        round(a, b, z);
        const mpq_class got = to_mpq(z);
        EXPECT_EQ(got.get_str(), c.result) << c.a << "/" << c.b;
        EXPECT_EQ(lib.last_exact, c.exact) << c.a << "/" << c.b;
    }
    intset(0, a);
    intset(0, b);
    round(a, b, z);
    EXPECT_EQ(lib.err_code, 0);
    EXPECT_EQ(z[0], 0u);
    intset(5, a);
    intset(7, z);
    round(a, b, z);
    EXPECT_EQ(lib.err_code, error_flash_overflow);
    EXPECT_EQ(to_mpq(z), 7);
}

// x = n/d packed as it stands, when it fits.
bool set_fraction(const mpz_class& n, const mpz_class& d, bignum x) {
    if (word_count(n) + word_count(d) > lib.max_words) return false;
    from_mpz(n, internals.scratch1);
    from_mpz(d, internals.scratch2);
    fpack(internals.scratch1, internals.scratch2, x);
    return lib.err_code == 0;
}

// round walks the expansion on limbs in the full base; build on gen_ratio
// walks it in words. Both must stop on the same convergent (same words,
// last_exact and error) at every capacity and working precision, for
// quotients of every shape: many small ones, huge ones that a batch cannot
// take, and an integer part too long for the capacity.
TEST(RoundingByHand, LimbWalkAgreesWithTheWalkInWords) {
    gmp_randclass rng(gmp_randinit_default);
    rng.seed(2026);
    const int most = word_size_bits == 16 ? 41 : 26;
    for (int words = 2; words <= most; words += words < 12 ? 1 : 3) {
        start_library({static_cast<std::int16_t>(-words * word_size_bits / 8), 0, "full"});
        lib.soft_errors = 1;
        owned_number a = new_number(), b = new_number(), by_round = new_number(), by_build = new_number();
        for (int trial = 0; trial < 240; ++trial) {
            const int shape = trial % 4;
            const int na = 1 + static_cast<int>(random_below(rng, static_cast<unsigned long>(words)));
            const int nb = shape == 3 ? 1 : 1 + static_cast<int>(random_below(rng, static_cast<unsigned long>(na)));
            mpz_class x = random_words(rng, na, shape == 1), y = random_words(rng, nb, shape == 2);
            if (shape == 2) y = y * x + 1;  // a first quotient of zero, then x's
            if (y <= 1 || x == y || word_count(y) > words) continue;
            from_mpz(x, a);
            from_mpz(y, b);
            lib.work_words = static_cast<std::int16_t>(2 + random_below(rng, static_cast<unsigned long>(words - 1)));
            SCOPED_TRACE(testing::Message() << words << " words, work " << lib.work_words << ": " << x << "/" << y);

            lib.last_exact = 1;
            intset(7, by_round);
            mpz_class num = x, den = y;
            if (trial % 8 < 4) {
                round(a, b, by_round);
            } else {
                // A product of two fractions: a quotient of double-length parts.
                const int split = 1 + static_cast<int>(random_below(rng, static_cast<unsigned long>(words - 1)));
                const mpz_class u = random_words(rng, split, false) + 1,
                                v = random_words(rng, words - split, false) + 1;
                const mpz_class w = random_words(rng, words - split, false) + 1,
                                t = random_words(rng, split, false) + 1;
                ASSERT_TRUE(set_fraction(u, v, a) && set_fraction(w, t, b));
                fmul(a, b, by_round);
                num = u * w;
                den = v * t;
                if (num == den || den == 1) continue;
            }
            const int round_error = lib.err_code, round_exact = lib.last_exact;
            lib.err_code = 0;

            lib.last_exact = 1;
            intset(7, by_build);
            from_mpz(num, internals.scratch5);
            from_mpz(den, internals.scratch6);
            build(by_build, gen_ratio);
            EXPECT_EQ(lib.err_code, round_error);
            if (round_error == 0) {
                EXPECT_EQ(to_mpq(by_round), to_mpq(by_build));
                EXPECT_EQ(lib.last_exact, round_exact);
            }
            lib.err_code = 0;
        }
    }
}

// Known expansions, as functions of the index.
std::optional<mpz_class> e_quotient(int i) { return mpz_class(i == 0 ? 2 : i % 3 == 2 ? 2 * (i / 3) + 2 : 1); }
std::optional<mpz_class> tan1_quotient(int i) { return mpz_class(i % 2 == 1 ? i : 1); }

// The expansion of sqrt(n) worked out with exact integers.
std::vector<mpz_class> sqrt_quotients(unsigned long n, int count) {
    mpz_class root;
    mpz_sqrt(root.get_mpz_t(), mpz_class(n).get_mpz_t());
    std::vector<mpz_class> out{root};
    mpz_class m = 0, d = 1, a = root;
    while (static_cast<int>(out.size()) < count) {
        m = d * a - m;
        d = (n - m * m) / d;
        a = (root + m) / d;
        out.push_back(a);
    }
    return out;
}

class Generators : public configured_test<2> {
protected:
    void SetUp() override {
        configured_test::SetUp();
        lib.soft_errors = 1;
    }
    // Quotient i as a generator reports it: the value, or the number in p.
    mpz_class quotient(generator g, int i) {
        const std::int16_t q = g(v[0], static_cast<std::int16_t>(i));
        EXPECT_GE(q, 0);
        return q == lib.size_limit ? to_mpz(v[0]) : mpz_class(q);
    }
};

TEST_P(Generators, ConstantsAndSquareRoots) {
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(quotient(gen_e, i), *e_quotient(i)) << "e, " << i;
        EXPECT_EQ(quotient(gen_tan1, i), *tan1_quotient(i)) << "tan 1, " << i;
    }
    // Far into the expansions the quotients are handed over in p.
    for (int i : {24574, 32767}) {
        EXPECT_EQ(quotient(gen_e, i), *e_quotient(i)) << "e, " << i;
        EXPECT_EQ(quotient(gen_tan1, i), *tan1_quotient(i)) << "tan 1, " << i;
    }
    const unsigned long roots[] = {
        2, 3, 7, 13, 19, 61, 94, 1000, 9999, 16383ul * 16383 + 1, 16383ul * 16383 + 32766, 12345678};
    for (unsigned long n : roots) {
        const std::vector<mpz_class> expected = sqrt_quotients(n, 80);
        mpz_class r0;
        mpz_sqrt(r0.get_mpz_t(), mpz_class(n).get_mpz_t());
        lib.sqrt_r0 = static_cast<std::int16_t>(r0.get_si());
        lib.sqrt_rest = static_cast<std::int16_t>(n - r0.get_ui() * r0.get_ui());
        for (int i = 0; i < 80; ++i) {
            ASSERT_EQ(quotient(gen_sqrt, i), expected[static_cast<std::size_t>(i)]) << "sqrt " << n << ", " << i;
            ASSERT_EQ(quotient(gen_sqrt, i), expected[static_cast<std::size_t>(i)])
                << "sqrt " << n << ", " << i << " again";
        }
    }
}

TEST_P(Generators, BuildRoundsEachExpansionByTheRule) {
    bignum p = v[1];
    const struct {
        const char* name;
        generator g;
        std::function<std::optional<mpz_class>(int)> quotients;
    } constants[] = {{"e", gen_e, e_quotient}, {"tan 1", gen_tan1, tan1_quotient}};
    for (const auto& c : constants) {
        lib.last_exact = 1;
        build(p, c.g);
        const rule_result expected = round_by_rule(c.quotients, lib.max_words);
        EXPECT_TRUE(holds(p, *expected.value)) << c.name;
        EXPECT_EQ(lib.last_exact, 0) << c.name;
    }
    for (unsigned long n : {2ul, 7ul, 94ul, 16383ul * 16383 + 1}) {
        mpz_class r0;
        mpz_sqrt(r0.get_mpz_t(), mpz_class(n).get_mpz_t());
        lib.sqrt_r0 = static_cast<std::int16_t>(r0.get_si());
        lib.sqrt_rest = static_cast<std::int16_t>(n - r0.get_ui() * r0.get_ui());
        const std::vector<mpz_class> known = sqrt_quotients(n, 4000);
        lib.last_exact = 1;
        build(p, gen_sqrt);
        EXPECT_EQ(lib.last_exact, 0);
        const rule_result expected = round_by_rule(
            [&](int i) { return std::optional<mpz_class>(known.at(static_cast<std::size_t>(i))); }, lib.max_words);
        EXPECT_TRUE(holds(p, *expected.value)) << "sqrt " << n;
    }
    // The root of a square ends at once, exactly.
    lib.sqrt_r0 = 99;
    lib.sqrt_rest = 0;
    lib.last_exact = 1;
    build(p, gen_sqrt);
    EXPECT_TRUE(holds(p, mpq_class(99)));
    EXPECT_EQ(lib.last_exact, 1);
    EXPECT_EQ(lib.err_code, 0);
}

TEST_P(Generators, RatioExpandsTheReciprocalAndHandsOverLargeQuotients) {
    bignum p = v[0];
    // b > a: a_0 = 0, then the expansion of b/a.
    const mpz_class a("123456789012345678901"), b = mpz_class("98765432109876543210987") * 1000003;
    if (word_count(b) > 2 * lib.max_words) GTEST_SKIP();
    from_mpz(a, internals.scratch5);
    from_mpz(b, internals.scratch6);
    auto expected = quotients_of(mpq_class(a) / b);
    int i = 0;
    for (std::optional<mpz_class> q = expected(0); q; q = expected(0), ++i) {
        ASSERT_EQ(quotient(gen_ratio, i), *q) << i;
        if (i > 0) {
            ASSERT_EQ(quotient(gen_ratio, i), *q) << i << " again";
        }
    }
    EXPECT_EQ(gen_ratio(p, static_cast<std::int16_t>(i)), -1);
    EXPECT_EQ(gen_ratio(p, static_cast<std::int16_t>(i + 1)), -1);
    // A quotient too long for max_words is a failure, and stays one.
    mpz_class huge;
    mpz_pow_ui(huge.get_mpz_t(), internal_base().get_mpz_t(), static_cast<unsigned long>(lib.max_words) + 1);
    from_mpz(huge + 5, internals.scratch5);
    from_mpz(mpz_class(3), internals.scratch6);
    EXPECT_EQ(gen_ratio(p, 0), -2);
    EXPECT_EQ(gen_ratio(p, 1), -2);
}

INSTANTIATE_TEST_SUITE_P(Configs, Generators, ::testing::ValuesIn(rounding_configs()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

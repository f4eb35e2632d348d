// Exact flash arithmetic against GMP rationals: results that fit come out
// reduced and exact, whatever the aliasing of the operands.
#include <gtest/gtest.h>

#include <internal.h>

#include <string>

#include "child.h"
#include "fixture.h"
#include "flash_oracle.h"

using namespace korvex;
using namespace korvex_test;

namespace {

class FlashExact : public soft_configured_test<4> {
protected:
    // A random rational of at most `words` words in all, reduced, either sign.
    mpq_class random_fraction(int words) {
        // Draws again until the reduced fraction has a nonzero numerator and fits in `words` in
        // all. With words = 4, a draw of top = 2 leaves bottom between 1 and 2. A top of 0 gives
        // the numerator 1.
        for (;;) {
            const int top = static_cast<int>(random_below(rng, static_cast<unsigned long>(words)));
            const int bottom = 1 + static_cast<int>(random_below(rng, static_cast<unsigned long>(words - top)));
            mpq_class v(top == 0 ? mpz_class(1) : random_words(rng, top, true), random_words(rng, bottom, true));
            v.canonicalize();
            // A zero numerator is drawn again, so a fraction from here is never 0 and `1 / a` and
            // division by `b` stay defined.
            if (v.get_num() == 0) continue;
            if (random_below(rng, 2) == 0) v = -v;
            if (word_count(v.get_num()) + word_count(v.get_den()) <= words) return v;
        }
    }
    // Operand size that keeps every sum, product and quotient of two within
    // max_words: a sum a/b + c/d can take up to 3 operand sizes and a word.
    int operand_words() const { return (lib.max_words - 1) / 3; }
};

// Runs each of the four operations with separate operands and result, with the result in either
// operand, with one operand used twice, and with all three the same.
TEST_P(FlashExact, FourOperationsWithEveryAliasing) {
    using operation = void (*)(bignum, bignum, bignum);
    const struct {
        const char* name;
        operation run;
        mpq_class (*expect)(const mpq_class&, const mpq_class&);
    } operations[] = {
        {"fadd", fadd, [](const mpq_class& a, const mpq_class& b) { return mpq_class(a + b); }},
        {"fsub", fsub, [](const mpq_class& a, const mpq_class& b) { return mpq_class(a - b); }},
        {"fmul", fmul, [](const mpq_class& a, const mpq_class& b) { return mpq_class(a * b); }},
        {"fdiv", fdiv, [](const mpq_class& a, const mpq_class& b) { return mpq_class(a / b); }},
    };
    // Local copies, so that each aliasing pattern below can be written as plain argument lists.
    bignum x = v[0], y = v[1], z = v[2];
    for (int trial = 0; trial < 60; ++trial) {
        const mpq_class a = random_fraction(operand_words()), b = random_fraction(operand_words());
        for (const auto& op : operations) {
            SCOPED_TRACE(testing::Message() << op.name << "(" << a << ", " << b << ")");
            const mpq_class sum = op.expect(a, b), twice = op.expect(a, a);
            // Set to 1 before the five calls, so the check after them fails if any call of this
            // operation marked its result inexact.
            lib.last_exact = 1;
            // Starts from a copy held apart from the result: the result must be exact and reduced,
            // and neither source may be changed.
            from_mpq(a, x), from_mpq(b, y), op.run(x, y, z);
            EXPECT_TRUE(holds(z, sum));
            EXPECT_TRUE(holds(x, a));
            EXPECT_TRUE(holds(y, b));
            // Both operands are loaded again each time, because the call before overwrote one of
            // them.
            from_mpq(a, x), from_mpq(b, y), op.run(x, y, x);
            EXPECT_TRUE(holds(x, sum)) << "into x";
            from_mpq(a, x), from_mpq(b, y), op.run(x, y, y);
            EXPECT_TRUE(holds(y, sum)) << "into y";
            // `twice` is the operation of `a` with itself. For example, it is 0 for fsub and 1 for
            // fdiv.
            from_mpq(a, x), op.run(x, x, z);
            EXPECT_TRUE(holds(z, twice)) << "x with itself";
            from_mpq(a, x), op.run(x, x, x);
            EXPECT_TRUE(holds(x, twice)) << "x with itself, in place";
            EXPECT_EQ(lib.last_exact, 1);
            ASSERT_EQ(lib.err_code, 0);
        }
    }
}

// Checks fincr and fpmul against exact rationals for small numerator and denominator pairs,
// including the extremes of the 16-bit range.
TEST_P(FlashExact, SmallFractionOperands) {
    bignum x = v[0], y = v[1];
    const int small[][2] = {{1, 1}, {-1, 1}, {7, 3}, {-5, 12}, {32767, 2}, {1, 180}, {2, 45}, {-3, 7}};
    for (int trial = 0; trial < 40; ++trial) {
        // With max_words = 10 this is 3 words, leaving room for `a` plus or times the small
        // fraction.
        const mpq_class a = random_fraction((lib.max_words - 3) / 2);  // a + n/d has room
        for (const auto& f : small) {
            const mpq_class nd(f[0], f[1]);
            SCOPED_TRACE(testing::Message() << a << " with " << nd);
            lib.last_exact = 1;
            from_mpq(a, x);
            fincr(x, static_cast<std::int16_t>(f[0]), static_cast<std::int16_t>(f[1]), y);
            EXPECT_TRUE(holds(y, a + nd)) << "fincr";
            // Negating both the numerator and the denominator leaves the value unchanged. So the
            // expected sum is the same, while the sign of the denominator is exercised.
            fincr(x, static_cast<std::int16_t>(-f[0]), static_cast<std::int16_t>(-f[1]), x);
            EXPECT_TRUE(holds(x, a + nd)) << "fincr in place, negative denominator";
            // fpmul runs only when n*d fits in a signed 16-bit value. For example, {32767, 2}
            // gives 65534, so that pair goes through fincr only.
            if (f[0] * f[1] < 32768 && f[0] * f[1] > -32768) {
                from_mpq(a, x);
                fpmul(x, static_cast<std::int16_t>(f[0]), static_cast<std::int16_t>(f[1]), y);
                EXPECT_TRUE(holds(y, a * nd)) << "fpmul";
                fpmul(x, static_cast<std::int16_t>(-f[0]), static_cast<std::int16_t>(-f[1]), x);
                EXPECT_TRUE(holds(x, a * nd)) << "fpmul in place, negative denominator";
            }
            EXPECT_EQ(lib.last_exact, 1);
            ASSERT_EQ(lib.err_code, 0);
        }
    }
    // The short cuts of fpmul.
    from_mpq(mpq_class(5, 7), x);
    // A zero numerator gives zero, seen as a zero first word of `y`.
    fpmul(x, 0, 3, y);
    EXPECT_EQ(y[0], 0u);
    fpmul(x, 4, 4, y);
    EXPECT_TRUE(holds(y, mpq_class(5, 7)));
    // An integer through fincr's packing path, a fraction through rounding.
    fconv(2, 3, x);
    fincr(x, 1, 1, y);
    EXPECT_TRUE(holds(y, mpq_class(5, 3)));
    fincr(x, 1, 2, y);
    EXPECT_TRUE(holds(y, mpq_class(7, 6)));
}

TEST_P(FlashExact, ReciprocalComparisonTruncation) {
    bignum x = v[0], y = v[1], z = v[2];
    for (int trial = 0; trial < 100; ++trial) {
        const mpq_class a = random_fraction(lib.max_words), b = random_fraction(lib.max_words);
        SCOPED_TRACE(testing::Message() << a << ", " << b);
        from_mpq(a, x);
        from_mpq(b, y);
        // fcomp is expected to give only -1, 0 or 1, following the sign of the GMP comparison.
        EXPECT_EQ(fcomp(x, y), cmp(a, b) < 0 ? -1 : cmp(a, b) > 0 ? 1 : 0);
        EXPECT_EQ(fcomp(x, x), 0);
        frecip(x, y);
        EXPECT_TRUE(holds(y, 1 / a));
        frecip(x, x);
        EXPECT_TRUE(holds(x, 1 / a));

        from_mpq(a, x);
        // Truncation is toward zero: -7/2 gives -3 with fraction -1/2, as checked after the loop.
        const mpz_class whole = a.get_num() / a.get_den();  // truncated toward zero
        ftrunc(x, y, z);
        EXPECT_TRUE(holds(y, mpq_class(whole)));
        EXPECT_TRUE(holds(z, a - whole));
        // With both outputs the same number, the integer part is what remains in it.
        ftrunc(x, z, z);
        EXPECT_TRUE(holds(z, mpq_class(whole))) << "integer part only";
        ftrunc(x, y, x);
        EXPECT_TRUE(holds(x, a - whole)) << "fraction in place";
        ASSERT_EQ(lib.err_code, 0);
    }
    fconv(-7, 2, x);
    ftrunc(x, y, z);
    EXPECT_TRUE(holds(y, mpq_class(-3)));
    EXPECT_TRUE(holds(z, mpq_class(-1, 2)));
    // -1/3 is below -1/4, so a comparison that ignored the sign would fail here.
    fconv(-1, 3, x);
    fconv(-1, 4, y);
    EXPECT_EQ(fcomp(x, y), -1);
}

// fconv keeps its pair unreduced, moving only the sign to the numerator. -32768/-32768 comes out
// as 32768/32768, and a denominator of 1 shows as an integer.
TEST_P(FlashExact, ConversionStoresWhatItIsGiven) {
    bignum f = v[0], z = v[1];
    const struct {
        int n, d;
        const char* stored;
    } cases[] = {{2, 4, "2/4"},        {-3, -9, "3/9"}, {5, -1, "-5"},
                 {0, 7, "0"},          {1, 7, "1/7"},   {-32768, -32768, "32768/32768"},
                 {32767, -1, "-32767"}};
    for (const auto& c : cases) {
        fconv(static_cast<std::int16_t>(c.n), static_cast<std::int16_t>(c.d), f);
        const mpq_class got = to_mpq(f);
        EXPECT_EQ(
            got.get_den() == 1 ? got.get_num().get_str() : got.get_num().get_str() + "/" + got.get_den().get_str(),
            c.stored);
    }
    // An unreduced operand still gives a reduced result.
    fconv(6, 4, f);
    intset(0, z);
    fadd(f, z, z);
    EXPECT_TRUE(holds(z, mpq_class(3, 2)));
}

// Each failure must set error_flash_overflow, leave z holding -11/13 and return trace_depth to 0.
TEST_P(FlashExact, FailuresLeaveTheResult) {
    bignum x = v[0], y = v[1], z = v[2], big = v[3];
    const mpq_class before(-11, 13);
    // Clears the error after each check, so the next failing call starts with no error pending.
    auto expect_overflow = [&](const char* what) {
        EXPECT_EQ(lib.err_code, error_flash_overflow) << what;
        EXPECT_TRUE(holds(z, before)) << what;
        EXPECT_EQ(lib.trace_depth, 0) << what;
        lib.err_code = 0;
    };
    fconv(3, 4, x);
    intset(0, y);
    from_mpq(before, z);
    fdiv(x, y, z);
    expect_overflow("fdiv by zero");
    frecip(y, z);
    expect_overflow("frecip of zero");
    fconv(5, 0, z);
    expect_overflow("fconv with zero denominator");
    // Integers whose product needs more than max_words words are not approximated.
    from_mpz(random_words(rng, lib.max_words / 2 + 1), big);
    fmul(big, big, z);
    expect_overflow("integer product");
    // Nor is a quotient whose integer part is too long.
    fconv(1, 3, y);
    mpz_class largest;
    // `largest` is the base to the power max_words. One less than it is the largest integer of
    // max_words words, and dividing that by 1/3 triples it past the limit.
    mpz_pow_ui(largest.get_mpz_t(), internal_base().get_mpz_t(), static_cast<unsigned long>(lib.max_words));
    from_mpz(largest - 1, big);
    fdiv(big, y, z);
    expect_overflow("integer part too long");

    // 0/0 is 0 without an error.
    intset(0, x);
    fdiv(x, y, z);
    intset(0, y);
    fdiv(x, y, z);
    EXPECT_EQ(lib.err_code, 0);
    EXPECT_EQ(z[0], 0u);

    // While an error is pending nothing changes and fcomp answers 0.
    lib.err_code = error_flash_overflow;
    fconv(1, 2, x);
    from_mpq(before, z);
    fconv(2, 3, z);
    fadd(x, x, z);
    fincr(x, 1, 2, z);
    fpmul(x, 2, 3, z);
    frecip(x, z);
    ftrunc(x, z, z);
    EXPECT_TRUE(holds(z, before));
    EXPECT_EQ(fcomp(x, y), 0);
    EXPECT_EQ(lib.trace_depth, 0);
    lib.err_code = 0;
}

// One instantiation per arithmetic configuration, named after it.
INSTANTIATE_TEST_SUITE_P(Configs, FlashExact, ::testing::ValuesIn(arithmetic_configs()),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs a division by zero in a child process and compares the report it prints. The chain is
// listed innermost first: round, then flop, then fdiv, then the program.
TEST(FlashErrorReport, NamesTheCallingChain) {
    start_library({10, 0, "full10"});
    owned_number x = new_number(3), y = new_number();
    const auto result = run_in_child([&] { fdiv(x, y, x); });
    EXPECT_EQ(result.output,
              "\nKORVEX error from routine round\n"
              "              called from flop\n"
              "              called from fdiv\n"
              "              called from your program\n"
              "Flash overflow\n");
}

}  // namespace

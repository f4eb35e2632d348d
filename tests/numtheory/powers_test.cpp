// Powers, roots and bit routines against GMP, in the full base and in
// non-full bases, with the modulus given back unchanged.
#include <gtest/gtest.h>

#include <internal.h>

#include "fixture.h"
#include "oracle.h"

using namespace korvex;
using namespace korvex_test;

namespace {

class Powers : public configured_test<4> {
protected:
    mpz_class random_value(int most_words) {
        return random_words(rng, 1 + static_cast<int>(random_below(rng, most_words)), rng.get_z_range(3) == 0);
    }
    mpz_class random_signed(int most_words) {
        const mpz_class a = random_value(most_words);
        return rng.get_z_range(2) == 0 ? mpz_class(-a) : a;
    }
};

// The library's modular power: |x|^e mod |m| with the sign of x^e.
mpz_class signed_powm(const mpz_class& x, const mpz_class& e, const mpz_class& m) {
    // The power is taken on the absolute values, and a minus sign is added only for a negative
    // base with an odd exponent: for x = -3, e = 3, m = 7, 27 mod 7 = 6 gives -6, whatever the
    // sign of m.
    mpz_class r, am = abs(m), ax = abs(x);
    mpz_powm(r.get_mpz_t(), ax.get_mpz_t(), e.get_mpz_t(), am.get_mpz_t());
    if (x < 0 && mpz_odd_p(e.get_mpz_t())) r = -r;
    return r;
}

// Each trial checks the result against the reference, then checks that the modulus and the base
// come back unchanged, then repeats the call with the result written over the base and over the
// exponent.
TEST_P(Powers, PowmodMatchesGmpAndKeepsTheModulus) {
    bignum x = v[0], e = v[1], m = v[2], w = v[3];
    for (int trial = 0; trial < 150; ++trial) {
        mpz_class a = random_signed(lib.max_words), y = random_value(3), mod = random_value(lib.max_words);
        if (trial % 4 == 0) mod += mod % 2 == 0 ? 1 : 0;  // odd moduli take the fast path in the full base
        // Only moduli above 1 are negated, so a modulus of 1 stays positive; signed_powm ignores
        // the modulus sign, so a negative modulus must give the same result as its absolute value.
        if (trial % 5 == 0 && mod > 1) mod = -mod;
        // This guard keeps the zero-modulus fault out of the random trials; that fault is covered
        // in FaultsAreReported.
        if (mod == 0) mod = 7;
        from_mpz(a, x);
        from_mpz(y, e);
        from_mpz(mod, m);
        powmod(x, e, m, w);
        ASSERT_EQ(to_mpz(w), signed_powm(a, y, mod)) << a << "^" << y << " mod " << mod;
        ASSERT_EQ(to_mpz(m), mod);
        ASSERT_EQ(to_mpz(x), a);
        // Output over the base and over the exponent.
        powmod(x, e, m, x);
        ASSERT_EQ(to_mpz(x), signed_powm(a, y, mod));
        // The previous call overwrote x, so the base is loaded again before the exponent is used
        // as the output.
        from_mpz(a, x);
        powmod(x, e, m, e);
        ASSERT_EQ(to_mpz(e), signed_powm(a, y, mod));
    }
}

// The bases include the ends of the 16-bit range, 32767 and -32768, and negative bases check the
// sign rule of signed_powm.
TEST_P(Powers, PowltrMatchesGmp) {
    bignum e = v[1], m = v[2], w = v[3];
    const std::int16_t bases[] = {2, 3, -3, 7, 255, 32767, -32768};
    for (int trial = 0; trial < 100; ++trial) {
        const mpz_class y = random_value(3),
                        mod = trial % 3 == 0 ? random_value(lib.max_words) : mpz_class(random_value(lib.max_words) | 1);
        from_mpz(y, e);
        from_mpz(mod, m);
        for (std::int16_t a : bases) {
            powltr(a, e, m, w);
            ASSERT_EQ(to_mpz(w), signed_powm(mpz_class(a), y, mod)) << a << "^" << y << " mod " << mod;
            ASSERT_EQ(to_mpz(m), mod);
            ASSERT_EQ(to_mpz(e), y);
        }
        // The result here goes into e, the exponent itself, so the exponent has to be read in full
        // before the result is written.
        powltr(3, e, m, e);
        ASSERT_EQ(to_mpz(e), signed_powm(3, y, mod));
    }
}

TEST_P(Powers, PowltrWithAnExponentThatFillsTheNumber) {
    // The largest exponents a number holds, whose top bits lie in its top
    // word: every digit at its top, and the largest power of two.
    bignum e = v[1], m = v[2], w = v[3];
    lib.soft_errors = 1;  // a report must fail the test, not end it
    mpz_class most;
    // most is base^max_words - 1, the largest magnitude a number holds, with every digit at its
    // top value.
    mpz_pow_ui(most.get_mpz_t(), internal_base().get_mpz_t(), static_cast<unsigned long>(lib.max_words));
    most -= 1;
    // top_bit is 2^(bits of most - 1), the highest power of two not above most, so its one set bit
    // lies in the top word.
    const mpz_class top_bit = mpz_class(1) << (mpz_sizeinbase(most.get_mpz_t(), 2) - 1);
    // Even moduli and any modulus in a non-full base take the general path.
    const mpz_class even = random_words(rng, 2) * 2;
    for (const mpz_class& y : {most, top_bit}) {
        for (const mpz_class& mod : {mpz_class(1000), mpz_class(1001), even}) {
            from_mpz(y, e);
            from_mpz(mod, m);
            for (std::int16_t a : {3, -3}) {
                powltr(a, e, m, w);
                // With soft errors on, a fault only sets err_code, so err_code is checked after
                // each call and not just at the end.
                ASSERT_EQ(lib.err_code, 0);
                ASSERT_EQ(to_mpz(w), signed_powm(mpz_class(a), y, mod)) << a << "^" << y << " mod " << mod;
            }
            ASSERT_EQ(to_mpz(e), y);
            ASSERT_EQ(to_mpz(m), mod);
        }
    }
}

TEST_P(Powers, PowerWithAndWithoutModulus) {
    bignum x = v[0], m = v[1], w = v[2];
    for (int trial = 0; trial < 200; ++trial) {
        const mpz_class a = random_signed(lib.max_words), mod = random_value(lib.max_words);
        const auto n = static_cast<std::int16_t>(random_below(rng, 300));
        from_mpz(a, x);
        from_mpz(mod, m);
        power(x, n, m, w);
        mpz_class want;
        mpz_class big;
        mpz_pow_ui(big.get_mpz_t(), a.get_mpz_t(), static_cast<unsigned long>(n));
        // mpz_tdiv_r keeps the sign of a^n, so a negative base with an odd n is expected to give a
        // negative remainder.
        mpz_tdiv_r(want.get_mpz_t(), big.get_mpz_t(), mod.get_mpz_t());
        ASSERT_EQ(to_mpz(w), want) << a << "^" << n << " mod " << mod;
        ASSERT_EQ(to_mpz(m), mod);
    }
    for (int trial = 0; trial < 200; ++trial) {
        const mpz_class a = random_signed(2);
        const auto n = static_cast<std::int16_t>(random_below(rng, 2 * lib.max_words));
        mpz_class want;
        mpz_pow_ui(want.get_mpz_t(), a.get_mpz_t(), static_cast<unsigned long>(n));
        // A power is skipped if it needs more bits than max_words - 1 words hold, so every
        // expected value fits with one word to spare.
        if (mpz_sizeinbase(want.get_mpz_t(), 2) >
            static_cast<std::size_t>(lib.word_bits) * static_cast<std::size_t>(lib.max_words - 1))
            continue;
        from_mpz(a, x);
        // With the result passed as the modulus too, the test expects the plain power, not a
        // reduced one.
        power(x, n, w, w);
        ASSERT_EQ(to_mpz(w), want) << a << "^" << n;
    }
}

TEST_P(Powers, RootsMatchGmpWithTheExactnessFlag) {
    bignum x = v[0], w = v[1];
    for (int trial = 0; trial < 300; ++trial) {
        mpz_class a = random_signed(lib.max_words - 1);
        // The order is mostly 2 to 7; every third trial it ranges from 2 to 41, so small values
        // often have a root of 1.
        const auto n = static_cast<std::int16_t>(2 + random_below(rng, trial % 3 == 0 ? 40 : 6));
        // Even orders get a non-negative radicand, because an even root of a negative number is a
        // fault.
        if (n % 2 == 0) a = abs(a);
        if (trial % 2 == 0) {  // an exact power, or one off it
            mpz_class root;
            mpz_root(root.get_mpz_t(), a.get_mpz_t(), static_cast<unsigned long>(n));
            mpz_pow_ui(a.get_mpz_t(), root.get_mpz_t(), static_cast<unsigned long>(n));
            // On every fourth trial the exact power is moved one step toward zero, so the root is
            // no longer exact and the flag must drop to 0.
            if (trial % 4 == 0) a += a < 0 ? 1 : -1;
        }
        from_mpz(a, x);
        const int exact = nroot(x, n, w);
        mpz_class want;
        // The exactness flag from nroot must equal mpz_root's return value, not just agree on
        // whether it is zero.
        const int want_exact = mpz_root(want.get_mpz_t(), a.get_mpz_t(), static_cast<unsigned long>(n));
        ASSERT_EQ(to_mpz(w), want) << "root " << n << " of " << a;
        ASSERT_EQ(exact, want_exact) << "root " << n << " of " << a;
        ASSERT_EQ(to_mpz(x), a);
    }
}

TEST_P(Powers, BitRoutinesMatchGmp) {
    bignum x = v[0], z = v[1];
    for (int trial = 0; trial < 300; ++trial) {
        const mpz_class a = random_signed(lib.max_words - 1);
        from_mpz(a, x);
        ASSERT_EQ(log2(x), static_cast<int>(mpz_sizeinbase(a.get_mpz_t(), 2)));
        // room is the number of free bits below max_words - 1 words, so n runs from -40 up to room
        // - 1 and a left shift never overflows.
        const int room = lib.word_bits * (lib.max_words - 1) - static_cast<int>(mpz_sizeinbase(a.get_mpz_t(), 2));
        const auto n = static_cast<std::int16_t>(static_cast<int>(random_below(rng, room + 40)) - 40);
        sftbit(x, n, z);
        mpz_class want;
        if (n >= 0)
            mpz_mul_2exp(want.get_mpz_t(), a.get_mpz_t(), static_cast<unsigned long>(n));
        else
            mpz_tdiv_q_2exp(want.get_mpz_t(), a.get_mpz_t(), static_cast<unsigned long>(-n));
        ASSERT_EQ(to_mpz(z), want) << a << " shifted " << n;
        const auto k = static_cast<std::int16_t>(random_below(rng, lib.word_bits * (lib.max_words - 1)));
        exp2(k, z);
        mpz_class p;
        mpz_ui_pow_ui(p.get_mpz_t(), 2, static_cast<unsigned long>(k));
        ASSERT_EQ(to_mpz(z), p);
    }
    // v[3] is never written in this test, and the log2 of zero is expected to be 0.
    EXPECT_EQ(log2(v[3]), 0);
}

INSTANTIATE_TEST_SUITE_P(Configs, Powers, ::testing::ValuesIn(arithmetic_configs()),
                         [](const auto& info) { return std::string(info.param.name); });

class PowerCases : public ::testing::Test {
protected:
    void SetUp() override {
        // Every case here runs in the full base with soft errors, so each fault shows up in
        // err_code.
        start_library({-32, 0, "full"});
        lib.soft_errors = 1;
        x = new_number();
        y = new_number();
        m = new_number();
        w = new_number();
    }
    owned_number x, y, m, w;
};

TEST_F(PowerCases, ZeroAndUnitExponentsMakeNoTraceEntry) {
    lib.trace_print = 0;
    intset(7, m);
    intset(5, y);
    // x has not been set yet, so it is taken as zero, as the 0^5 comment says.
    powmod(x, y, m, w);  // 0^5
    EXPECT_EQ(w[0], 0u);
    intset(3, x);
    numzero(y);
    powmod(x, y, m, w);  // 3^0
    EXPECT_EQ(numint(w), 1);
    numzero(x);
    power(x, 0, m, w);  // 0^0 is 0 here
    EXPECT_EQ(w[0], 0u);
    intset(2, x);
    intset(10, y);
    intset(1000, m);
    // 2^10 = 1024, and 1024 mod 1000 = 24.
    powltr(2, y, m, w);
    EXPECT_EQ(numint(w), 24);
    EXPECT_EQ(lib.err_code, 0);
    // trace_depth must be back at 0 after these calls, so none of these quick cases may leave an
    // entry on the trace.
    EXPECT_EQ(lib.trace_depth, 0);
}

TEST_F(PowerCases, FaultsAreReported) {
    struct fault {
        const char* name;
        void (*call)(bignum, bignum, bignum, bignum);
        std::int16_t error;
    };
    // Each entry runs on x = 5, y = 3, m = 7 and w = 99, reset before the call, and names the one
    // error code left after it.
    const fault faults[] = {
        {"negative exponent",
         [](bignum x, bignum y, bignum m, bignum w) {
             intset(-1, y);
             powmod(x, y, m, w);
         },
         error_negative_power},
        {"result is modulus", [](bignum x, bignum y, bignum m, bignum) { powmod(x, y, m, m); },
         error_illegal_parameter},
        {"powltr result is modulus", [](bignum, bignum y, bignum m, bignum) { powltr(3, y, m, m); },
         error_illegal_parameter},
        {"negative power", [](bignum x, bignum, bignum m, bignum w) { power(x, -2, m, w); }, error_negative_power},
        {"negative exp2", [](bignum, bignum, bignum, bignum w) { exp2(-1, w); }, error_negative_power},
        {"zero modulus",
         [](bignum x, bignum y, bignum m, bignum w) {
             numzero(m);
             powmod(x, y, m, w);
         },
         error_divide_by_zero},
        {"root of order 0", [](bignum x, bignum, bignum, bignum w) { nroot(x, 0, w); }, error_illegal_root},
        {"even root of negative",
         [](bignum x, bignum, bignum, bignum w) {
             intset(-16, x);
             nroot(x, 4, w);
         },
         error_even_root},
        // Both checks fail: the later report is the one left.
        {"root of order 0 of negative",
         [](bignum x, bignum, bignum, bignum w) {
             intset(-8, x);
             nroot(x, 0, w);
         },
         error_even_root},
        {"root of order -2 of negative",
         [](bignum x, bignum, bignum, bignum w) {
             intset(-8, x);
             nroot(x, -2, w);
         },
         error_even_root},
        {"root of order -3 of negative",
         [](bignum x, bignum, bignum, bignum w) {
             intset(-8, x);
             nroot(x, -3, w);
         },
         error_illegal_root},
    };
    for (const fault& f : faults) {
        intset(5, x);
        intset(3, y);
        intset(7, m);
        intset(99, w);
        // err_code is cleared before each call so that a code left by an earlier fault cannot pass
        // the next check.
        lib.err_code = 0;
        f.call(x, y, m, w);
        EXPECT_EQ(lib.err_code, f.error) << f.name;
        // A fault must also unwind the trace, leaving its depth at zero.
        EXPECT_EQ(lib.trace_depth, 0) << f.name;
    }
}

TEST_F(PowerCases, SmallRootsAndShifts) {
    struct root_case {
        std::int32_t x;
        std::int16_t n;
        std::int32_t root;
        int exact;
    };
    // Inexact roots truncate: 99 has square root 9 since 81 <= 99 < 100, and 5 has cube root 1; a
    // negative number with an odd order keeps its sign.
    const root_case cases[] = {{99, 2, 9, 0}, {-27, 3, -3, 1}, {5, 3, 1, 0},
                               {1, 5, 1, 1},  {-1, 3, -1, 1},  {7, 1, 7, 1}};
    for (const root_case& c : cases) {
        longset(c.x, x);
        EXPECT_EQ(nroot(x, c.n, w), c.exact) << c.x << " root " << c.n;
        EXPECT_EQ(to_mpz(w), c.root) << c.x << " root " << c.n;
    }
    intset(-5, x);
    sftbit(x, -1, w);
    EXPECT_EQ(to_mpz(w), -2);
    // -5 shifted right by 3 is -5/8, which truncates to zero.
    sftbit(x, -3, w);
    EXPECT_EQ(w[0], 0u);  // zero carries no sign
}

}  // namespace

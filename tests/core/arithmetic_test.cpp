// Integer arithmetic against GMP: random operands of every length, in the full
// base and in non-full bases, with every aliasing form the routines allow.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixture.h"
#include "oracle.h"

using namespace korvex;
using namespace korvex_test;

namespace {

// Each test runs once for every configuration listed by arithmetic_configs (see the instantiation
// at the end), and works on the numbers v[0] to v[5] with the generator rng;
// MultiplyAddDivideWithEveryAliasing uses all six.
class Arithmetic : public configured_test<6> {
protected:
    // A signed random value of `words` words (0 words gives zero).
    mpz_class random_value(int words, bool allow_negative = true) {
        // A length of zero returns before any random draw, so random_words is never asked for zero
        // words.
        if (words == 0) return 0;
        // The third argument to random_words is true for about one value in three.
        mpz_class r = random_words(rng, words, rng.get_z_range(3) == 0);
        // The sign is a fair coin; allow_negative false keeps the value at zero or above.
        if (allow_negative && rng.get_z_range(2) == 0) r = -r;
        return r;
    }
    // Uniform over 0 to most inclusive: most = 4 gives lengths 0, 1, 2, 3 or 4.
    int random_length(int most) { return static_cast<int>(random_below(rng, most + 1)); }
};

// Truncated division as the library defines it: quotient toward zero,
// remainder with the sign of the dividend.
void tdiv(const mpz_class& a, const mpz_class& b, mpz_class& q, mpz_class& r) {
    // mpz_tdiv_qr truncates: -7 / 2 gives q = -3, r = -1, and 7 / -2 gives q = -3, r = 1.
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
}

TEST_P(Arithmetic, AddAndSubtractWithEveryAliasing) {
    bignum x = v[0], y = v[1], z = v[2];
    for (int trial = 0; trial < 400; ++trial) {
        // One word short of the limit, so the carry of a sum of two such operands still fits.
        const int max = lib.max_words - 1;
        const mpz_class a = random_value(random_length(max)), b = random_value(random_length(max));
        for (int form = 0; form < 4; ++form) {
            from_mpz(a, x);
            from_mpz(b, y);
            // Form 0 writes to a third number, form 1 over the first operand, forms 2 and 3 over
            // the second.
            bignum out = form == 0 ? z : form == 1 ? x : y;
            // Odd trials subtract and even ones add, so each operation gets 200 trials with all
            // four forms.
            const bool subtracting = trial % 2 != 0;
            if (subtracting)
                subtract(x, y, out);
            else
                add(x, y, out);
            const mpz_class want = subtracting ? mpz_class(a - b) : mpz_class(a + b);
            ASSERT_EQ(to_mpz(out), want) << a << (subtracting ? " - " : " + ") << b << " form " << form;
            // An operand that is not the output must come back unchanged.
            if (out != x) {
                ASSERT_EQ(to_mpz(x), a);
            }
            if (out != y) {
                ASSERT_EQ(to_mpz(y), b);
            }
        }
        from_mpz(a, x);
        // All three arguments the same number: the sum doubles it and the difference clears it.
        add(x, x, x);
        ASSERT_EQ(to_mpz(x), 2 * a);
        from_mpz(a, x);
        subtract(x, x, x);
        ASSERT_EQ(x[0], 0u);
    }
}

TEST_P(Arithmetic, SmallOperands) {
    bignum x = v[0], z = v[1];
    // The edges of the 16-bit range and values beside powers of two and ten, plus zero, which
    // premult must handle.
    const std::int16_t smalls[] = {0, 1, -1, 2, 7, -7, 10, 255, 9999, 10000, 16383, 32767, -32767, -32768};
    for (int trial = 0; trial < 200; ++trial) {
        // Two words of headroom: in a small base a multiplier can span two words.
        const mpz_class a = random_value(random_length(lib.max_words - 2));
        for (std::int16_t n : smalls) {
            for (bool in_place : {false, true}) {
                bignum out = in_place ? x : z;
                from_mpz(a, x);
                incr(x, n, out);
                ASSERT_EQ(to_mpz(out), a + n);
                from_mpz(a, x);
                decr(x, n, out);
                ASSERT_EQ(to_mpz(out), a - n);
                from_mpz(a, x);
                premult(x, n, out);
                ASSERT_EQ(to_mpz(out), a * n) << a << " * " << n;
                // Division by zero has no oracle value, so subdiv is only run for nonzero n.
                if (n == 0) continue;
                from_mpz(a, x);
                // subdiv returns the remainder as a 16-bit value; with truncation it takes the
                // dividend's sign, e.g. -7 / 2 leaves -1.
                const std::int16_t r = subdiv(x, n, out);
                mpz_class q, rem;
                tdiv(a, mpz_class(n), q, rem);
                ASSERT_EQ(to_mpz(out), q) << a << " / " << n;
                ASSERT_EQ(r, rem.get_si());
            }
        }
    }
}

TEST_P(Arithmetic, ShiftByWords) {
    bignum x = v[0], w = v[1];
    const mpz_class base = internal_base();
    for (int trial = 0; trial < 300; ++trial) {
        // Operands of at most half the words leave room for left shifts.
        const int len = random_length(lib.max_words / 2);
        const mpz_class a = random_value(len);
        // n runs from -len-1 to max_words-len: with max_words 10 and len 3 it spans -4 to 6, so a
        // left shift reaches 9 words and a right shift of 4 clears all 3 words.
        const int n = static_cast<int>(random_below(rng, lib.max_words + 2)) - len - 1;
        from_mpz(a, x);
        bool in_place = trial % 2 == 0;
        bignum out = in_place ? x : w;
        shift(x, static_cast<std::int16_t>(n), out);
        mpz_class want = a, p;
        // p is the internal base to the power |n|; right shifts are checked against a truncating
        // division, so negative values round toward zero.
        mpz_pow_ui(p.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(n < 0 ? -n : n));
        if (n >= 0)
            want *= p;
        else
            mpz_tdiv_q(want.get_mpz_t(), a.get_mpz_t(), p.get_mpz_t());
        ASSERT_EQ(to_mpz(out), want) << a << " shift " << n;
    }
}

TEST_P(Arithmetic, CompareMatchesGmp) {
    bignum x = v[0], y = v[1];
    for (int trial = 0; trial < 1000; ++trial) {
        // Lengths stay at four words or fewer, and every third trial compares a value with an
        // equal copy.
        const mpz_class a = random_value(random_length(4)), b = trial % 3 == 0 ? a : random_value(random_length(4));
        from_mpz(a, x);
        from_mpz(b, y);
        const int c = cmp(a, b);
        // cmp may return any magnitude; (c > 0) - (c < 0) reduces it to -1, 0 or 1.
        ASSERT_EQ(numcmp(x, y), (c > 0) - (c < 0)) << a << " vs " << b;
    }
    EXPECT_EQ(numcmp(x, x), 0);
}

TEST_P(Arithmetic, MultiplyAndSquare) {
    bignum x = v[0], y = v[1], z = v[2];
    for (int trial = 0; trial < 400; ++trial) {
        // n is 1 to max_words-1 and m is 1 to max_words-n, so n + m never exceeds max_words and
        // the product fits.
        const int n = 1 + random_length(lib.max_words - 2);
        const int m = 1 + random_length(lib.max_words - n - 1);
        const mpz_class a = random_value(n), b = random_value(m);
        for (int form = 0; form < 3; ++form) {
            from_mpz(a, x);
            from_mpz(b, y);
            bignum out = form == 0 ? z : form == 1 ? x : y;
            multiply(x, y, out);
            ASSERT_EQ(to_mpz(out), a * b) << a << " * " << b;
        }
        // Squaring is tried only when 2n words fit.
        if (2 * n <= lib.max_words) {
            from_mpz(a, x);
            multiply(x, x, z);
            ASSERT_EQ(to_mpz(z), a * a) << a << " squared";
            multiply(x, x, x);
            ASSERT_EQ(to_mpz(x), a * a);
        }
    }
}

TEST_P(Arithmetic, DivideWithEveryAliasing) {
    bignum x = v[0], y = v[1], z = v[2];
    for (int trial = 0; trial < 600; ++trial) {
        const int n = 1 + random_length(lib.max_words - 1);
        // The divisor has 1 to n words, or up to n+1 on every fifth trial (capped at max_words),
        // so a divisor longer than the dividend gives quotient zero.
        const int m = std::min<int>(lib.max_words, 1 + random_length(n - 1 + (trial % 5 == 0 ? 1 : 0)));
        const mpz_class a = random_value(n), b = random_value(m);
        if (b == 0) continue;
        mpz_class q, r;
        tdiv(a, b, q, r);

        from_mpz(a, x);
        from_mpz(b, y);
        // divide leaves the remainder in x and the quotient in z; the divisor in y is kept.
        divide(x, y, z);
        ASSERT_EQ(to_mpz(z), q) << a << " / " << b;
        ASSERT_EQ(to_mpz(x), r) << a << " % " << b;
        ASSERT_EQ(to_mpz(y), b);

        from_mpz(a, x);
        // With the quotient aimed at x, x ends holding the quotient.
        divide(x, y, x);
        ASSERT_EQ(to_mpz(x), q);
        ASSERT_EQ(to_mpz(y), b);

        from_mpz(a, x);
        // With the quotient aimed at y, x still gets the remainder and y keeps the divisor.
        divide(x, y, y);
        ASSERT_EQ(to_mpz(x), r);
        ASSERT_EQ(to_mpz(y), b);
    }
}

// Divisors whose top words make the first quotient estimate too large, and
// dividends that drive the multiply-and-subtract step below zero.
TEST_P(Arithmetic, DivideRareSteps) {
    bignum x = v[0], y = v[1], z = v[2];
    const mpz_class base = internal_base();
    for (int trial = 0; trial < 3000; ++trial) {
        // m runs from 2 to max_words/2 and n from m to max_words-1.
        const int m = 2 + random_length(lib.max_words / 2 - 2);
        const int n = m + random_length(lib.max_words - m - 1);
        mpz_class b = random_words(rng, m, true);
        // Divisor just above a power of the base times a small top word.
        if (trial % 3 == 0) {
            mpz_class p;
            mpz_pow_ui(p.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(m - 1));
            // A top word of 1 to 3 followed by zero words, plus 0 to 2: for base 10 and m = 3 this
            // gives 100 to 302.
            b = p * (1 + random_below(rng, 3)) + random_below(rng, 3);
        }
        mpz_class a = random_words(rng, n, true);
        // Every fourth trial the dividend is a multiple of b less 0, 1 or 2, so the remainder is
        // zero or just below b.
        if (trial % 4 == 1) a = b * random_words(rng, n - m + 1, true) - random_below(rng, 3);
        // The offset can push a zero multiple below zero; the dividend is clamped to zero.
        if (a < 0) a = 0;
        mpz_class q, r;
        tdiv(a, b, q, r);
        from_mpz(a, x);
        from_mpz(b, y);
        divide(x, y, z);
        ASSERT_EQ(to_mpz(z), q) << a << " / " << b;
        ASSERT_EQ(to_mpz(x), r) << a << " % " << b;
        ASSERT_EQ(to_mpz(y), b);
    }
}

// Operands built so that the quotient estimate is too large even after its
// correction and the divisor must be added back: with digits of base L,
// ((L/2 - 1) L^3 + (L/2) L^2) / ((L/2) L^2 + 1), for L the internal base and
// for the machine limb sizes the division may run on.
TEST_P(Arithmetic, DivideAddBack) {
    bignum x = v[0], y = v[1], z = v[2];
    // In the full base the division may run on 16-, 32- or 64-bit limbs, so each of those sizes is
    // tried too.
    std::vector<mpz_class> limbs{internal_base()};
    if (lib.word_base == 0) {
        for (unsigned bits : {16u, 32u, 64u}) limbs.push_back(mpz_class(1) << bits);
    }
    for (const mpz_class& l : limbs) {
        const mpz_class half = l / 2;
        // For L = 10: half = 5, a = 4*1000 + 5*100 = 4500, b = 5*100 + 1 = 501, giving q = 8 and r
        // = 4500 - 4008 = 492.
        const mpz_class a = (half - 1) * l * l * l + half * l * l, b = half * l * l + 1;
        for (const mpz_class& scale : {mpz_class(1), l, mpz_class(l * l + 3)}) {
            // Scaling by L moves both operands up a word; the scaled divisor gets +1 so it is not
            // an exact multiple of b.
            const mpz_class aa = a * scale, bb = b * scale + (scale > 1 ? 1 : 0);
            // Operands wider than max_words * word_bits bits cannot be stored and are skipped.
            if (mpz_sizeinbase(aa.get_mpz_t(), 2) > static_cast<std::size_t>(lib.max_words) * lib.word_bits) continue;
            mpz_class q, r;
            tdiv(aa, bb, q, r);
            from_mpz(aa, x);
            from_mpz(bb, y);
            divide(x, y, z);
            ASSERT_EQ(to_mpz(z), q) << aa << " / " << bb;
            ASSERT_EQ(to_mpz(x), r) << aa << " % " << bb;
        }
    }
}

TEST_P(Arithmetic, MultiplyAddDivideWithEveryAliasing) {
    bignum x = v[0], y = v[1], z = v[2], w = v[3], q = v[4], r = v[5];
    for (int trial = 0; trial < 500; ++trial) {
        const int k = 1 + random_length(lib.max_words - 1);
        // The modulus is at least 1; % truncates, so a, b and c lie strictly between -m and m and
        // may be negative.
        const mpz_class m = random_value(k, false) + 1;
        const mpz_class a = random_value(k) % m, b = random_value(k) % m, c = random_value(k) % m;
        const mpz_class product = a * b;
        mpz_class wq, wr;
        tdiv(product + c, m, wq, wr);
        from_mpz(a, x);
        from_mpz(b, y);
        from_mpz(c, z);
        from_mpz(m, w);
        // mad divides x*y + z by w, putting the quotient in q and the remainder in r.
        mad(x, y, z, w, q, r);
        ASSERT_EQ(to_mpz(q), wq) << a << "*" << b << "+" << c << " / " << m;
        ASSERT_EQ(to_mpz(r), wr);
        // The routine must leave size_check set to 1 after it returns.
        ASSERT_EQ(lib.size_check, 1);

        mad(x, y, x, w, q, r);  // the addend is skipped when it is a factor
        tdiv(product, m, wq, wr);
        ASSERT_EQ(to_mpz(q), wq);
        ASSERT_EQ(to_mpz(r), wr);

        // The same number for both outputs: only the quotient is checked.
        mad(x, y, z, w, q, q);  // quotient only
        tdiv(product + c, m, wq, wr);
        ASSERT_EQ(to_mpz(q), wq);

        mad(x, y, z, w, w, r);  // remainder only; the modulus is untouched
        ASSERT_EQ(to_mpz(r), wr);
        ASSERT_EQ(to_mpz(w), m);

        // Both factors are x; w again names the quotient output.
        mad(x, x, z, w, w, r);  // a square
        tdiv(a * a + c, m, wq, wr);
        ASSERT_EQ(to_mpz(r), wr);
    }
}

// One instance per configuration, each named by the config's name field.
INSTANTIATE_TEST_SUITE_P(Configs, Arithmetic, ::testing::ValuesIn(arithmetic_configs()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

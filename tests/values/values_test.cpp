// The value layer against GMP: operators, conversions, number theory, flash
// arithmetic and its exactness, errors, sessions.
#include <korvex.hpp>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_set>

#include "owned_test_number.h"
#include "references.h"

using namespace korvex;

namespace {

// Bits per number in the fixture's session. The operand sizes below are chosen against it so that
// every result fits.
constexpr long capacity = 1024;

// Each test gets its own session, made before SetUp and ended after the test, and a generator
// reseeded to the same value, so a failing case comes back on every run.
class Values : public ::testing::Test {
protected:
    session s{capacity};
    gmp_randclass rng{gmp_randinit_default};
    void SetUp() override { rng.seed(20261213); }

    // A random value of up to `bits` bits, either sign.
    mpz_class random_value(int bits) {
        // The width is uniform in 0 .. bits-1 and get_z_bits takes one more bit, so a magnitude
        // has at most `bits` bits and zero can still come out.
        const mpz_class width = rng.get_z_range(bits);
        mpz_class v = rng.get_z_bits(width.get_ui() + 1);
        return rng.get_z_range(2) == 0 ? mpz_class(-v) : v;
    }
};

// Values cross between GMP and the library as base-16 text, so neither side's word layout matters
// here.
integer from(const mpz_class& v) {
    std::string hex = v.get_str(16);  // upper case: lower-case letters are digits above 35
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return integer(hex, 16);
}
mpz_class to_mpz(const integer& x) { return mpz_class(x.to_string(16), 16); }
// The flash is built from a numerator and a denominator. to_mpq reads them back without
// canonicalizing, so its equality with a canonical mpq_class also requires lowest terms.
flash from(const mpq_class& v) { return flash(from(v.get_num()), from(v.get_den())); }
mpq_class to_mpq(const flash& x) { return mpq_class(to_mpz(x.numerator()), to_mpz(x.denominator())); }

// Returns the number of the error that f throws, or 0 when f returns normally, so a case that
// should fail but doesn't shows as 0.
template <class F>
int error_of(F&& f) {
    try {
        f();
    } catch (const error& e) {
        return e.number();
    }
    return 0;
}

TEST_F(Values, IntegerOperatorsMatchGmp) {
    struct op {
        const char* name;
        std::function<integer(const integer&, const integer&)> korvex;
        std::function<mpz_class(const mpz_class&, const mpz_class&)> gmp;
        int bits;  // of each operand, so that every result fits
    };
    // Two (capacity-1)-bit operands sum to less than 2^capacity, and two capacity/2-bit operands
    // multiply to less than 2^capacity. Quotients, remainders and gcds never grow past their
    // operands.
    const op ops[] = {
        {"+", [](auto& a, auto& b) { return a + b; }, [](auto& a, auto& b) -> mpz_class { return a + b; },
         capacity - 1},
        {"-", [](auto& a, auto& b) { return a - b; }, [](auto& a, auto& b) -> mpz_class { return a - b; },
         capacity - 1},
        {"*", [](auto& a, auto& b) { return a * b; }, [](auto& a, auto& b) -> mpz_class { return a * b; },
         capacity / 2},
        {"/", [](auto& a, auto& b) { return a / b; }, [](auto& a, auto& b) -> mpz_class { return a / b; }, capacity},
        {"%", [](auto& a, auto& b) { return a % b; }, [](auto& a, auto& b) -> mpz_class { return a % b; }, capacity},
        {"+=",
         [](auto& a, auto& b) {
             integer x = a;
             return x += b;
         },
         [](auto& a, auto& b) -> mpz_class { return a + b; }, capacity - 1},
        {"*=",
         [](auto& a, auto& b) {
             integer x = a;
             return x *= b;
         },
         [](auto& a, auto& b) -> mpz_class { return a * b; }, capacity / 2},
        {"/=",
         [](auto& a, auto& b) {
             integer x = a;
             return x /= b;
         },
         [](auto& a, auto& b) -> mpz_class { return a / b; }, capacity},
        {"%=",
         [](auto& a, auto& b) {
             integer x = a;
             return x %= b;
         },
         [](auto& a, auto& b) -> mpz_class { return a % b; }, capacity},
        {"gcd", [](auto& a, auto& b) { return gcd(a, b); }, [](auto& a, auto& b) -> mpz_class { return gcd(a, b); },
         capacity},
    };
    for (const op& o : ops) {
        for (int i = 0; i < 200; ++i) {
            const mpz_class a = random_value(o.bits), b = random_value(o.bits);
            // Names starting with / or % also cover the compound forms. A zero divisor is skipped
            // because GMP cannot be asked for that result.
            if ((o.name[0] == '/' || o.name[0] == '%') && b == 0) continue;
            // GMP's / and % truncate toward zero, so this requires the library's remainder to take
            // the dividend's sign, e.g. -7 % 2 = -1.
            EXPECT_EQ(to_mpz(o.korvex(from(a), from(b))), o.gmp(a, b)) << a << " " << o.name << " " << b;
        }
    }
}

TEST_F(Values, ComparisonsShiftsAndUnaryMatchGmp) {
    for (int i = 0; i < 300; ++i) {
        // Every seventh pair is equal, so that == and <=> also see the equal case.
        const mpz_class a = random_value(capacity / 2), b = i % 7 == 0 ? a : random_value(capacity / 2);
        const integer x = from(a), y = from(b);
        EXPECT_EQ(x == y, a == b);
        EXPECT_EQ((x <=> y) < 0, a < b);
        EXPECT_EQ((x <=> y) > 0, a > b);
        EXPECT_EQ(to_mpz(-x), -a);
        EXPECT_EQ(to_mpz(abs(x)), abs(a));
        const long n = static_cast<long>(i % 90);
        EXPECT_EQ(to_mpz(x << n), a << n);
        mpz_class shifted;
        // The expected right shift truncates toward zero, so -5 >> 1 must give -2, not the -3 of a
        // floor shift.
        mpz_tdiv_q_2exp(shifted.get_mpz_t(), a.get_mpz_t(), n);
        EXPECT_EQ(to_mpz(x >> n), shifted);
        // mpz_sizeinbase reports 1 for zero, hence the separate case.
        EXPECT_EQ(x.bits(), a == 0 ? 0 : static_cast<int>(mpz_sizeinbase(a.get_mpz_t(), 2)));
    }
    integer k = 5;
    EXPECT_EQ(k++, 5);
    EXPECT_EQ(++k, 7);
    EXPECT_EQ(-integer(0), 0);
}

TEST_F(Values, BuiltinIntegersConvertBothWaysWithRangeChecks) {
    EXPECT_EQ(integer(std::numeric_limits<long long>::min()).to_string(), "-9223372036854775808");
    EXPECT_EQ(integer(std::numeric_limits<unsigned long long>::max()).to_string(), "18446744073709551615");
    EXPECT_EQ(static_cast<long long>(integer(std::numeric_limits<long long>::min())),
              std::numeric_limits<long long>::min());
    EXPECT_EQ(static_cast<unsigned long long>(integer("18446744073709551615")),
              std::numeric_limits<unsigned long long>::max());
    EXPECT_EQ(static_cast<std::int8_t>(integer(-128)), -128);
    // The value is reached through an intermediate far above short's range, then brought back to
    // exactly short's largest value.
    EXPECT_EQ(static_cast<short>(integer(100000) - 100000 + 32767), 32767);
    struct {
        integer value;
        std::function<void(const integer&)> convert;
    } out_of_range[] = {
        {integer(128), [](const integer& x) { (void)static_cast<std::int8_t>(x); }},
        {integer(-129), [](const integer& x) { (void)static_cast<std::int8_t>(x); }},
        {integer(-1), [](const integer& x) { (void)static_cast<unsigned>(x); }},
        {integer(65536), [](const integer& x) { (void)static_cast<std::uint16_t>(x); }},
        {integer("18446744073709551616"), [](const integer& x) { (void)static_cast<unsigned long long>(x); }},
        {integer("9223372036854775808"), [](const integer& x) { (void)static_cast<long long>(x); }},
    };
    // Each value lies one step outside its target type, at either end, and must raise overflow
    // rather than wrap.
    for (auto& c : out_of_range) EXPECT_EQ(error_of([&] { c.convert(c.value); }), error_overflow) << c.value;
    // korvar's 16-bit argument wrapped; a value is built from any width.
    EXPECT_EQ(integer(100000) * 40000, integer(4000000000LL));
}

TEST_F(Values, DoublesConvertExactlyWhereTheyCan) {
    for (double d : {0.0, -1.5, 3.99, 1e18, -1e19, 0x1p200, -0x1.fffffffffffffp900}) {
        // A GMP integer made from a double truncates toward zero, so 3.99 expects 3 and -1.5
        // expects -1.
        mpz_class expected(d);
        if (std::fabs(d) >= 0x1p1023 / 0x1p100) continue;
        EXPECT_EQ(to_mpz(integer(d)), expected) << d;
        EXPECT_EQ(static_cast<double>(integer(d)), std::trunc(d)) << d;
    }
    // 2^1023 is the largest power of two a double holds, and it still fits the 1024-bit capacity.
    EXPECT_EQ(integer(0x1p1023), integer(1) << 1023);
    EXPECT_EQ(error_of([] { (void)integer(std::numeric_limits<double>::infinity()); }), error_double_to_flash);
    const flash half(0.5);
    EXPECT_TRUE(half.exact());
    EXPECT_EQ(half, flash(1, 2));
    EXPECT_DOUBLE_EQ(static_cast<double>(flash(1, 3)), 1.0 / 3);
}

TEST_F(Values, TextInEveryBaseRoundTrips) {
    // Every base from 2 to 256 is tried, each with a fresh non-negative value of up to capacity
    // bits.
    for (int base = 2; base <= 256; ++base) {
        const mpz_class a = abs(random_value(capacity));
        const integer x = from(a);
        const std::string text = x.to_string(base);
        EXPECT_EQ(integer(text, base), x) << "base " << base;
        // Up to base 36 the text must match GMP's digits, read in upper case.
        if (base <= 36) {
            std::string expected = a.get_str(base);
            for (char& c : expected) c = static_cast<char>(std::toupper(c));
            EXPECT_EQ(text, expected);
        }
        // Negative values round-trip only up to base 60. Above it the text is bytes and carries no
        // sign; base 100 with a negative value is an error below.
        if (base <= 60) {
            EXPECT_EQ(integer((-x).to_string(base), base), -x);
        }
    }
    // Byte mode: every byte is a digit, a newline and a NUL byte included.
    EXPECT_EQ(integer(std::string("\x01\n\0", 3), 256), integer(65536 + 10 * 256));
}

TEST_F(Values, BadTextIsAnError) {
    const struct {
        const char* text;
        int base;
        int error;
    } cases[] = {
        {"", 10, error_input_format},    {"-", 10, error_input_format},   {"12x", 10, error_input_format},
        {"1/2", 10, error_input_format}, {"1.5", 10, error_input_format}, {"12\n34", 10, error_input_format},
        {"19", 8, error_input_format},   {"1", 1, error_illegal_base},    {"1", 257, error_illegal_base},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of([&] { integer(c.text, c.base); }), c.error) << c.text;
    // Four hundred nines are about 10^400, roughly 1329 bits, which is more than the capacity.
    EXPECT_EQ(error_of([] { integer(std::string(400, '9')); }), error_overflow);
    EXPECT_EQ(error_of([] { (void)integer(-5).to_string(100); }), error_illegal_base);
    // Leading spaces are skipped and the signs combine, so '-' then '+' gives -42.
    EXPECT_EQ(integer("  -+42"), -42);
}

TEST_F(Values, StreamsAndHash) {
    std::ostringstream out;
    // std::hex switches integer output to upper-case base 16, and std::dec switches it back before
    // the fraction.
    out << integer(255) << ' ' << std::hex << integer(255) << ' ' << std::dec << flash(-22, 7);
    EXPECT_EQ(out.str(), "255 FF -22/7");
    std::istringstream in("123456789012345678901234567890 -4/6 junk 7");
    integer a;
    flash b;
    in >> a >> b;
    EXPECT_EQ(a, integer("123456789012345678901234567890"));
    // The input -4/6 compares equal to -2/3.
    EXPECT_EQ(b, flash(-2, 3));
    in >> a;
    // "junk" is not a number, so extraction sets failbit and leaves a unchanged.
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(a, integer("123456789012345678901234567890"));
    // 1 + 1 hashes and compares like 2, so the set keeps two elements.
    std::unordered_set<integer> seen{integer(1), integer(2), integer(1) + 1};
    EXPECT_EQ(seen.size(), 2u);
    // Equal fractions written differently must hash alike.
    EXPECT_EQ(std::hash<flash>{}(flash(4, 6)), std::hash<flash>{}(flash("2/3")));
}

TEST_F(Values, NumberTheoryMatchesGmp) {
    for (int i = 0; i < 60; ++i) {
        // Adding 2 keeps the modulus at 2 or more, so each call below gets a valid modulus.
        const mpz_class m = abs(random_value(capacity / 2)) + 2, a = random_value(capacity / 2),
                        e = abs(random_value(capacity / 2));
        mpz_class g, s, t, w, inv;
        mpz_powm(w.get_mpz_t(), a.get_mpz_t(), e.get_mpz_t(), m.get_mpz_t());
        EXPECT_EQ(to_mpz(powmod(from(a), from(e), from(m))), w);
        // mpz_invert returns nonzero exactly when a has an inverse modulo m. The library must
        // agree by returning an empty optional otherwise.
        const bool invertible = mpz_invert(inv.get_mpz_t(), a.get_mpz_t(), m.get_mpz_t()) != 0;
        const std::optional<integer> r = inverse(from(a), from(m));
        ASSERT_EQ(r.has_value(), invertible) << a << " mod " << m;
        if (invertible) {
            EXPECT_EQ(to_mpz(*r), inv);
        }
        const mpz_class p = abs(a) + 1;
        const gcd_result x = xgcd(from(p), from(m));
        mpz_gcd(g.get_mpz_t(), p.get_mpz_t(), m.get_mpz_t());
        EXPECT_EQ(to_mpz(x.gcd), g);
        // The coefficients are not unique, so only Bézout's identity p*x + m*y = gcd is checked.
        EXPECT_EQ(p * to_mpz(x.x) + m * to_mpz(x.y), g);
        const unsigned n = 1 + i % 5;
        bool exact = false;
        mpz_class rt;
        // mpz_root reports whether the root is exact; the library reports the same through its
        // flag.
        const bool gmp_exact = mpz_root(rt.get_mpz_t(), mpz_class(abs(a)).get_mpz_t(), n) != 0;
        EXPECT_EQ(to_mpz(root(abs(from(a)), n, &exact)), rt);
        EXPECT_EQ(exact, gmp_exact);
        // a has at most 512 bits, so a shift by 432 leaves a start of at most 80 bits and keeps
        // the prime search short.
        const mpz_class start = abs(a) >> (capacity / 2 - 80);
        mpz_class next;
        mpz_nextprime(next.get_mpz_t(), start.get_mpz_t());
        EXPECT_EQ(to_mpz(next_prime(from(start))), next);
        EXPECT_EQ(is_prime(from(m)), mpz_probab_prime_p(m.get_mpz_t(), 30) != 0);
    }
    mpz_class three;
    mpz_ui_pow_ui(three.get_mpz_t(), 3, 200);
    EXPECT_EQ(to_mpz(pow(integer(3), 200)), three);
    EXPECT_EQ(pow(integer(-1), 100001), -1);
    EXPECT_EQ(sqrt(integer(1000000)), 1000);
    // 23 leaves 2 modulo 3, 3 modulo 5 and 2 modulo 7.
    EXPECT_EQ(chinese_remainder({2, 3, 2}, {3, 5, 7}), 23);
    for (int i = 0; i < 50; ++i) {
        const integer r = random_below(7);
        EXPECT_TRUE(r >= 0 && r < 7);
    }
}

TEST_F(Values, FlashArithmeticIsExactWhileItFits) {
    for (int i = 0; i < 200; ++i) {
        // Numerators and denominators of up to 100 bits, with denominators of at least 1, keep
        // sums and products far inside the capacity, so every result must be exact.
        const mpq_class a(random_value(100), abs(random_value(100)) + 1),
            b(random_value(100), abs(random_value(100)) + 1);
        mpq_class ca = a, cb = b;
        // Canonical operands give the library the same values GMP sees and make GMP's results
        // canonical for the equality checks.
        ca.canonicalize();
        cb.canonicalize();
        const flash x = from(ca), y = from(cb);
        EXPECT_EQ(to_mpq(x + y), mpq_class(ca + cb));
        EXPECT_EQ(to_mpq(x - y), mpq_class(ca - cb));
        EXPECT_EQ(to_mpq(x * y), mpq_class(ca * cb));
        if (cb != 0) {
            EXPECT_EQ(to_mpq(x / y), mpq_class(ca / cb));
        }
        EXPECT_EQ((x <=> y) < 0, ca < cb);
        EXPECT_EQ(x == y, ca == cb);
        EXPECT_TRUE((x * y).exact());
        // GMP integer division truncates, so trunc must round toward zero for negative fractions
        // too.
        EXPECT_EQ(to_mpz(x.trunc()), mpz_class(ca.get_num() / ca.get_den()));
    }
    // A decimal string is read as an exact fraction.
    EXPECT_EQ(flash("0.50"), flash(1, 2));
    EXPECT_EQ(flash(integer(7)) + flash(1, 2), flash(15, 2));
}

TEST_F(Values, ExactnessBelongsToEachValue) {
    flash third(1, 3);
    const flash rounded = pow(third, 1000);  // 3^1000 does not fit
    EXPECT_FALSE(rounded.exact());
    const flash later = third + 1;  // computed after the rounding
    EXPECT_TRUE(later.exact());
    EXPECT_FALSE((rounded + 1).exact());  // rounding carried in by an operand
    EXPECT_FALSE(pi().exact());
    EXPECT_TRUE(exp(flash(0)).exact());
    // The square root of a perfect-square fraction stays exact.
    EXPECT_TRUE(sqrt(flash(9, 4)).exact());
    EXPECT_EQ(sqrt(flash(9, 4)), flash(3, 2));
    // An exact value reports int's maximum as its count of correct decimals.
    EXPECT_EQ(third.decimals_right(), std::numeric_limits<int>::max());
}

TEST_F(Values, DecimalsAreCorrectlyRounded) {
    const struct {
        flash value;
        int decimals;
        const char* text;
    } cases[] = {
        {flash(2, 3), 5, "0.66667"},   {flash(-2, 3), 3, "-0.667"},  {flash(1, 8), 2, "0.13"},
        {flash(-1, 8), 2, "-0.13"},    {flash(-1, 1000), 2, "0.00"}, {flash(999, 1000), 2, "1.00"},
        {flash(19999, 2), 0, "10000"}, {flash(5), 3, "5.000"},       {flash(0), 1, "0.0"},
    };
    // Halves round away from zero (1/8 gives 0.13, -1/8 gives -0.13). A negative value that rounds
    // to zero loses its sign, and a carry can add a digit: 9999.5 becomes 10000.
    for (const auto& c : cases) EXPECT_EQ(c.value.to_decimal(c.decimals), c.text);
    // A denominator that fills the capacity: the long division stays within it.
    const integer big = (integer(1) << (capacity - 1)) + 1;
    const flash tiny(1, big);
    mpz_class expected;
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, 400);
    mpz_class den = (mpz_class(1) << (capacity - 1)) + 1;
    // floor((2*10^400 + den) / (2*den)) is 10^400/den rounded half up, which gives the 400
    // decimals of 1/big. Because 1/big is near 10^-308, these digits are padded with about 300
    // leading zeros.
    mpz_fdiv_q(expected.get_mpz_t(), mpz_class(scale * 2 + den).get_mpz_t(), mpz_class(2 * den).get_mpz_t());
    std::string digits = expected.get_str();
    EXPECT_EQ(tiny.to_decimal(400), "0." + std::string(400 - digits.size(), '0') + digits);
}

TEST_F(Values, FunctionsAreRightToTheDigitsTheyClaim) {
    const struct {
        flash value;
        const char* reference;
    } cases[] = {
        {pi(), reference_pi},
        {exp(flash(1)), reference_e},
        {sqrt(flash(2)), reference_sqrt2},
        {sin(flash(1, 3)), reference_sin_third},
        {log(flash(3)), reference_log3},
        {atan(flash(1, 2)), reference_atan_half},
    };
    for (const auto& c : cases) {
        const int decimals = c.value.decimals_right();
        EXPECT_GT(decimals, capacity / 4);  // about 0.9 * 2 * 512 bits in decimals
        // The value to `decimals` places, against the reference one place
        // further: they differ by at most one unit in the last place.
        const std::string got = c.value.to_decimal(decimals);
        // Dropping the point turns each string into an integer. got is scaled by 10^decimals, and
        // the reference, cut to decimals+1 places, by ten times that. So got*10 and ref may differ
        // by at most 10; e.g. 3.14 against 3.141 gives 3140 and 3141.
        const mpz_class digits_got(std::string(got).erase(got.find('.'), 1), 10);
        std::string ref(c.reference);
        ref = ref.substr(0, ref.find('.') + 1 + decimals + 1);
        const mpz_class digits_ref(ref.erase(ref.find('.'), 1), 10);
        EXPECT_LE(abs(digits_got * 10 - digits_ref), 10) << got << "\n" << c.reference << "\n" << decimals;
    }
}

TEST_F(Values, EveryUserErrorThrowsAndTheNextCallWorks) {
    const struct {
        const char* what;
        std::function<void()> run;
        int error;
    } cases[] = {
        {"integer / 0", [] { (void)(integer(1) / 0); }, error_divide_by_zero},
        {"integer % 0", [] { (void)(integer(1) % 0); }, error_divide_by_zero},
        {"flash / 0", [] { (void)(flash(1) / flash(0)); }, error_divide_by_zero},
        {"flash(1, 0)", [] { flash(1, 0); }, error_divide_by_zero},
        {"product too big", [] { (void)((integer(1) << (capacity - 1)) * 2); }, error_overflow},
        {"sum too big",
         [] {
             integer x = (integer(1) << (capacity - 1));
             (void)(x + x);
         },
         error_overflow},
        {"shift too far", [] { (void)(integer(1) << 40000); }, error_overflow},
        {"pow too big", [] { (void)pow(integer(2), 100000); }, error_overflow},
        {"negative power", [] { (void)pow(integer(2), -1); }, error_negative_power},
        {"even root of negative", [] { (void)root(integer(-4), 2); }, error_even_root},
        {"root index beyond 16 bits", [] { (void)root(integer(4), 70000); }, error_illegal_parameter},
        {"flash pow beyond 16 bits", [] { (void)pow(flash(1, 2), 40000); }, error_illegal_parameter},
        {"log of zero", [] { (void)log(flash(0)); }, error_log_nonpositive},
        {"log of negative", [] { (void)log(flash(-2)); }, error_log_nonpositive},
        {"acosh below 1", [] { (void)acosh(flash(1, 2)); }, error_even_root},
        {"atanh at 1", [] { (void)atanh(flash(1)); }, error_flash_overflow},
        {"bad digit", [] { integer("12a"); }, error_input_format},
        {"bad base", [] { (void)integer(5).to_string(300); }, error_illegal_base},
        {"random below 0", [] { (void)random_below(0); }, error_illegal_parameter},
        {"inverse modulo 1", [] { (void)inverse(3, 1); }, error_illegal_parameter},
        {"crt not coprime",
         [] {
             (void)chinese_remainder({1, 1}, {4, 6});
         },
         error_illegal_parameter},
        {"double infinity", [] { (void)flash(std::numeric_limits<double>::infinity()); }, error_double_to_flash},
        {"second session", [] { session again(64); }, error_illegal_parameter},
    };
    for (const auto& c : cases) {
        // After each thrown error, the recorded code and the trace depth must be back at zero, and
        // integer and flash work must still succeed in the same session.
        EXPECT_EQ(error_of(c.run), c.error) << c.what;
        EXPECT_EQ(lib.err_code, 0) << c.what;
        EXPECT_EQ(lib.trace_depth, 0) << c.what;
        EXPECT_EQ(integer(6) * 7, 42) << "after " << c.what;
        EXPECT_EQ(pi().to_decimal(5), "3.14159") << "after " << c.what;
    }
    try {
        (void)(integer(1) / 0);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Division by zero attempted");
    }
}

TEST(Sessions, CapacityIsCheckedAndValuesStayInTheirSession) {
    // A capacity of zero and one above the build's largest are both refused, as is a value made
    // with no session open.
    EXPECT_EQ(error_of([] { session s(0); }), error_numbers_too_big);
    EXPECT_EQ(error_of([] { session s(word_size_bits == 16 ? 2033 : 300000); }), error_numbers_too_big);
    EXPECT_EQ(error_of([] { integer x; }), error_not_initialised);
    {
        // The largest capacity: bit counts and shifts past 16 bits.
        const long largest = word_size_bits == 16 ? 2032 : 262112;
        session s(largest);
        EXPECT_EQ(session::capacity_bits(), largest);
        const integer top = integer(1) << (largest - 1);
        EXPECT_EQ(top.bits(), largest);
        EXPECT_TRUE(top.bit(static_cast<int>(largest - 1)));
        EXPECT_FALSE(top.bit(static_cast<int>(largest - 2)));
        // 5 is far below 2^(largest-3), so only the top bit survives the shift: 2^(largest-1) >>
        // (largest-3) = 4.
        EXPECT_EQ((top + 5) >> (largest - 3), 4);
        EXPECT_EQ(error_of([&] { (void)(top << 1); }), error_overflow);
        // Shifting a negative value by its full width gives 0, because the shift rounds toward
        // zero.
        EXPECT_EQ(-top >> largest, 0);
    }
    // The block's session has ended, so no capacity is in force.
    EXPECT_EQ(session::capacity_bits(), 0);
    std::optional<integer> stale;
    {
        session s(256);
        // stale belongs to a session that has ended. A later session, even one of the same
        // capacity, rejects it.
        stale = integer(5);
    }
    session s(256);
    EXPECT_EQ(error_of([&] { (void)(*stale + 1); }), error_wrong_instance);
    integer here = 3;
    // A session opened in another thread is a separate instance, so this thread's value is
    // rejected there.
    std::thread([&] {
        session other(256);
        EXPECT_EQ(error_of([&] { (void)(here * 2); }), error_wrong_instance);
    }).join();
    integer moved = std::move(here);
    // The moved-from value is what is tested: it belongs to no instance.
    // NOLINTNEXTLINE(bugprone-use-after-move)
    EXPECT_EQ(error_of([&] { (void)(here + 1); }), error_wrong_instance);
    // Assigning into the moved-from value makes it usable again.
    here = moved;
    EXPECT_EQ(here, 3);
}

TEST(Sessions, PlainRoutinesCanContinueAfterAFailedSetUp) {
    // In error-continue mode an error is recorded in lib.err_code and the call returns, so the
    // plain routines can be driven directly.
    error_continue(true);
    korsys(1, 1);  // an illegal base: recorded, not the end of the program
    EXPECT_EQ(lib.err_code, error_illegal_base);
    EXPECT_STREQ(error_message(lib.err_code), "Illegal number base");
    // The recorded code stays until it is cleared, so it is reset before the next start; the later
    // checks then see only new errors.
    lib.err_code = 0;
    korsys(20, 10);
    // Restarting the library keeps the error-continue setting.
    EXPECT_EQ(lib.soft_errors, 1);
    const korvex_test::owned_number x = korvex_test::new_number(1), zero = korvex_test::new_number();
    // Dividing by zero records its error and returns, and the test goes on.
    divide(x, zero, x);
    EXPECT_EQ(lib.err_code, error_divide_by_zero);
    // Shutting down, leaving error-continue mode and clearing the code keeps this test's settings
    // from reaching later tests in the same binary.
    kordone();
    error_continue(false);
    lib.err_code = 0;
}

}  // namespace

// Moving flash numbers between the library and GMP rationals, and the error
// that the continued-fraction rounding alone leaves at the current size.
#ifndef KORVEX_TEST_FLASH_VALUES_H
#define KORVEX_TEST_FLASH_VALUES_H

#include <korvex.h>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "oracle.h"
#include "owned_test_number.h"

namespace korvex_test {

struct size_config {
    std::int16_t digits;
    const char* name;
};

// The calculator's size and a larger one in each word build.
inline std::vector<size_config> sizes() {
    if constexpr (korvex::word_size_bits == 16)
        return {{10, "calculator10"}, {20, "words20"}};
    else
        return {{-32, "words8"}, {-48, "words12"}};
}

// A test run at each size of sizes(), full base, in error-continue mode, with
// `count` numbers of its own.
template <int count>
class sized_test : public ::testing::TestWithParam<size_config> {
protected:
    void SetUp() override {
        if (korvex::lib.lib_active) korvex::kordone();
        korvex::korsys(GetParam().digits, 0);
        korvex::lib.soft_errors = 1;
        for (auto& n : v) n = new_number();
    }

    owned_number v[count];
};

// The rational value of a flash number.
inline mpq_class to_mpq(korvex::bignum x, korvex::bignum spare) {
    korvex::ftop(x, spare);
    const mpz_class top = to_mpz(spare);
    korvex::fbottom(x, spare);
    mpq_class v(top, to_mpz(spare));
    v.canonicalize();
    return v;
}

// x = v, packed from two spare numbers; v must fit.
inline void set_flash(const mpq_class& v, korvex::bignum x, korvex::bignum top, korvex::bignum bottom) {
    from_mpz(v.get_num(), top);
    from_mpz(v.get_den(), bottom);
    korvex::fpack(top, bottom, x);
}

// "n/d" or "n" as a rational.
inline mpq_class parse_fraction(const std::string& text) {
    mpq_class v(text);
    v.canonicalize();
    return v;
}

// m * 10^e exactly.
inline mpq_class decimal_value(const char* mantissa, int exponent) {
    mpz_class ten_power;
    mpz_ui_pow_ui(ten_power.get_mpz_t(), 10, static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
    const mpz_class m(mantissa);
    mpq_class v = exponent < 0 ? mpq_class(m, ten_power) : mpq_class(m * ten_power);
    v.canonicalize();
    return v;
}

// Words of |z| in the internal base, with +-1 counting as `unit_words`.
inline int words_of(const mpz_class& z, int unit_words) {
    if (abs(z) == 1) return unit_words;
    const mpz_class base = internal_base();
    int n = 0;
    for (mpz_class m = abs(z); m != 0; m /= base) ++n;
    return n;
}

// |c - v| for the convergent c of v that rounding to max_words keeps: the
// error of the best result the number format offers at v.
inline mpq_class rounding_error(const mpq_class& v) {
    const int limit = korvex::lib.max_words;
    mpq_class x = abs(v);
    mpz_class p_prev = 1, q_prev = 0;
    mpz_class a = x.get_num() / x.get_den();
    mpz_class p = a, q = 1;
    mpq_class rest = x - a;
    while (rest != 0) {
        x = 1 / rest;
        a = x.get_num() / x.get_den();
        rest = x - a;
        const mpz_class p_next = a * p + p_prev, q_next = a * q + q_prev;
        if (words_of(p_next, 1) + words_of(q_next, 1) > limit) {
            if (words_of(p_next, 0) + words_of(q_next, 0) <= limit) return abs(mpq_class(p_next, q_next) - abs(v));
            break;
        }
        p_prev = p, q_prev = q, p = p_next, q = q_next;
    }
    return abs(mpq_class(p, q) - abs(v));
}

}  // namespace korvex_test

#endif

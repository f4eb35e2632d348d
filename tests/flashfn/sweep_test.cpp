// Every elementary function gives a value, not an error, at every size a user
// may choose, for arguments in its domain: short ones, and ones as large, as
// small and as long as the size holds. A routine right at the tested sizes and
// wrong at others shows here.
#include <gtest/gtest.h>

#include <internal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "flash_values.h"
#include "oracle.h"

using namespace korvex;
using namespace korvex_test;

namespace {

// The sizes swept: every word count of the 16-bit build, and every fourth byte
// count up to 1000 of the 32-bit build.
std::vector<std::int16_t> swept_sizes() {
    std::vector<std::int16_t> digits;
    if constexpr (word_size_bits == 16)
        for (int words = 2; words <= 127; ++words) digits.push_back(static_cast<std::int16_t>(words));
    else
        for (int bytes = 4; bytes <= 1000; bytes += 4) digits.push_back(static_cast<std::int16_t>(-bytes));
    return digits;
}

// Arguments at the ends of the current size.
struct extremes {
    mpq_class huge;      // the largest integer
    mpq_class tiny;      // the smallest positive number
    mpq_class wide;      // a fraction of all the words, near base^(max_words/2)
    mpq_class near_one;  // 1 - base^-k, as close to 1 as a fraction of the size goes
};

extremes extremes_of_size() {
    const int n = lib.max_words;
    const mpz_class base = internal_base();
    mpz_class top;
    mpz_pow_ui(top.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(n));
    extremes e;
    e.huge = top - 1;
    e.tiny = mpq_class(1, top - 1);
    const int bottom_words = n >= 4 ? n / 4 : 1;
    mpz_class numerator, denominator;
    mpz_pow_ui(numerator.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(n - bottom_words));
    mpz_pow_ui(denominator.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(bottom_words - 1));
    e.wide = mpq_class(numerator - 1, 3 * denominator + 1);
    const int k = n >= 3 ? (n - 1) / 2 : 0;
    mpz_class unit;
    mpz_pow_ui(unit.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(k));
    e.near_one = k > 0 ? mpq_class(unit - 1, unit) : mpq_class(3, 4);
    for (mpq_class* v : {&e.huge, &e.tiny, &e.wide, &e.near_one}) v->canonicalize();
    return e;
}

using unary = void (*)(bignum, bignum);

struct sweep_case {
    const char* name;
    unary function;
    std::vector<mpq_class> plain;    // short arguments, in turn
    std::vector<mpq_class> extreme;  // arguments at the ends of the size, in turn
};

std::vector<sweep_case> cases_at_this_size() {
    const extremes e = extremes_of_size();
    const mpq_class half(1, 2), third(1, 3), seven_thirds(-7, 3), ten(10), one(1);
    return {
        {"fexp", fexp, {half, seven_thirds, ten}, {e.tiny, -e.wide, -e.huge}},
        {"flog", flog, {half, -seven_thirds, ten}, {e.huge, e.tiny, e.wide, e.near_one, 1 / e.near_one}},
        {"fsin", fsin, {half, seven_thirds, ten}, {e.tiny, e.wide}},
        {"fcos", fcos, {half, seven_thirds, ten}, {e.tiny, e.wide}},
        {"ftan", ftan, {half, seven_thirds, ten}, {e.tiny, -e.tiny}},
        {"fatan", fatan, {half, seven_thirds, ten}, {e.huge, -e.tiny, e.wide}},
        {"fasin", fasin, {half, -half, third}, {e.tiny, e.near_one, -one}},
        {"facos", facos, {half, -half, third}, {e.tiny, -e.near_one, one}},
        {"ftanh", ftanh, {half, seven_thirds, ten}, {e.tiny, e.huge, -e.wide}},
        {"fsinh", fsinh, {half, seven_thirds, ten}, {-e.tiny, e.tiny}},
        {"fcosh", fcosh, {half, seven_thirds, ten}, {e.tiny, -e.tiny}},
        {"fatanh", fatanh, {half, -third}, {e.tiny, e.near_one, -e.near_one}},
        {"fasinh", fasinh, {half, seven_thirds}, {e.tiny, e.huge, -e.wide}},
        {"facosh", facosh, {3 * half, ten}, {e.huge, e.wide, 1 / e.near_one}},
    };
}

// The sizes are shared out among a few tests, which the suite runs side by
// side. At each size every function takes one argument: a short one and one
// at the ends of the size by turns, each list in its own turn, so that over
// neighbouring sizes every argument meets every part of the range.
constexpr int shards = 4;

class FlashFnSweep : public ::testing::TestWithParam<int> {};

TEST_P(FlashFnSweep, EveryFunctionGivesAValueAtEverySize) {
    const std::vector<std::int16_t> sizes = swept_sizes();
    for (std::size_t i = static_cast<std::size_t>(GetParam()); i < sizes.size(); i += shards) {
        if (lib.lib_active) kordone();
        korsys(sizes[i], 0);
        lib.soft_errors = 1;
        owned_number x = new_number(), y = new_number(), top = new_number(), bottom = new_number();
        SCOPED_TRACE(testing::Message() << "korsys(" << sizes[i] << ", 0), " << lib.max_words << " words");
        fpi(y);
        EXPECT_EQ(lib.err_code, 0) << "fpi";
        lib.err_code = 0;
        for (const sweep_case& c : cases_at_this_size()) {
            const std::size_t turn = i / 2;
            const mpq_class& a = i % 2 == 0 ? c.plain[turn % c.plain.size()] : c.extreme[turn % c.extreme.size()];
            set_flash(a, x, top, bottom);
            c.function(x, y);
            EXPECT_EQ(lib.err_code, 0) << c.name << "(" << a.get_d() << ")";
            EXPECT_EQ(lib.work_words, lib.max_words) << c.name << "(" << a.get_d() << ")";
            lib.err_code = 0;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, FlashFnSweep, ::testing::Range(0, shards));

}  // namespace

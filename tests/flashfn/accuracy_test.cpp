// Accuracy of the elementary functions against mpmath reference values.
//
// A result y of f at x meets its bound when
//     |y - f(x)| <= 2 |c - f(x)| + 2^-(P - k) (C + A)
// where P is the precision in bits (max_words words), c the convergent of f(x)
// that rounding to the number size keeps (so 2|c - f(x)| allows for a best
// result that the format cannot make more precise), C the condition of f at x
// (max(|f(x)|, |x f'(x)|): the change of f(x) that a relative change of 2^-P in
// x makes), A = 1 for functions whose method is accurate only in absolute terms
// near zero, and k the bits a function may lose, listed in `bounds`.
#include <gtest/gtest.h>

#include <internal.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "flash_values.h"
#include "oracle.h"

using namespace korvex;
using namespace korvex_test;

namespace {

struct reference {
    const char* function;
    const char* x;
    const char* y;
    const char* mantissa;
    int exponent;
    const char* condition;
};

struct edge_reference {
    int word_bits;
    int words;
    const char* function;
    const char* x;
    const char* mantissa;  // "" for an argument outside the domain
    int exponent;
    const char* condition;
    int extra;  // the degree of root, or minus the error an outside argument reports
};

#include "references.h"

struct bound {
    int lost_bits;  // k
    int absolute;   // A
};

// The error bound each function meets, as bits lost at the working precision.
const std::map<std::string, bound> bounds = {
    {"pi", {2, 0}},       {"exp", {8, 0}},   {"log", {8, 1}},     {"pow", {10, 0}},    {"root", {8, 0}},
    {"sin", {8, 0}},      {"cos", {8, 0}},   {"tan", {8, 0}},     {"atan", {8, 1}},    {"asin", {8, 1}},
    {"acos", {8, 1}},     {"tanh", {8, 1}},  {"sinh", {8, 1}},    {"cosh", {8, 0}},    {"atanh", {8, 1}},
    {"asinh", {8, 1}},    {"acosh", {8, 1}}, {"sin_deg", {8, 0}}, {"cos_deg", {8, 0}}, {"tan_deg", {8, 0}},
    {"atan_deg", {8, 1}},
};

class FlashFnAccuracy : public sized_test<6> {
protected:
    // y = f(x, second) for the function named in a reference row.
    void evaluate(const std::string& name, bignum x, const char* second, bignum y) {
        using unary = void (*)(bignum, bignum);
        static const std::map<std::string, unary> plain = {
            {"exp", fexp},   {"log", flog},     {"sin", fsin},     {"cos", fcos},     {"tan", ftan},
            {"atan", fatan}, {"asin", fasin},   {"acos", facos},   {"tanh", ftanh},   {"sinh", fsinh},
            {"cosh", fcosh}, {"atanh", fatanh}, {"asinh", fasinh}, {"acosh", facosh},
        };
        bignum pi = v[4];
        if (name == "pi") {
            fpi(y);
        } else if (name == "pow") {
            set_flash(parse_fraction(second), v[5], v[2], v[3]);
            fpowf(x, v[5], y);
        } else if (name == "root") {
            froot(x, static_cast<std::int16_t>(std::atoi(second)), y);
        } else if (name == "atan_deg") {
            // The caller turns the radians into degrees.
            fatan(x, y);
            fpi(pi);
            fdiv(y, pi, y);
            fpmul(y, 180, 1, y);
        } else if (name.ends_with("_deg")) {
            // The caller turns the degrees into radians.
            fpi(pi);
            fmul(x, pi, x);
            fpmul(x, 1, 180, x);
            plain.at(name.substr(0, name.size() - 4))(x, y);
        } else {
            plain.at(name)(x, y);
        }
    }

    // Bits by which y misses the bound of `function` at a reference value,
    // beyond the allowance for rounding (negative when within it), or
    // nothing when y is within that allowance alone.
    std::optional<double> bits_lost(const std::string& function, bignum y, const char* mantissa, int exponent,
                                    const char* condition) {
        // Rounding keeps whole words of the numerator and of the denominator:
        // the precision a rounded value is sure to have is two words short of
        // the size.
        const int precision = word_size_bits * (lib.max_words - 2);
        const mpq_class exact = decimal_value(mantissa, exponent);
        const mpq_class error = abs(to_mpq(y, v[2]) - exact);
        const mpq_class excess = error - 2 * rounding_error(exact);
        if (excess <= 0) return std::nullopt;
        return log2_of(excess) + precision - log2_scale(condition, bounds.at(function).absolute);
    }

    // log2(C + A) for the condition C written in decimal, which may lie beyond
    // a double's range at the ends of a size.
    static double log2_scale(const std::string& condition, int absolute) {
        const std::size_t e = condition.find('e');
        const double digits = std::atof(condition.substr(0, e).c_str());
        const int exponent = e == std::string::npos ? 0 : std::atoi(condition.c_str() + e + 1);
        const double log2_c = std::log2(digits) + exponent * std::log2(10.0);
        if (absolute == 0 || log2_c > 60) return log2_c;
        return log2_c < -60 ? 0.0 : std::log2(std::exp2(log2_c) + absolute);
    }

    // log2 of a positive rational, also where a double underflows.
    static double log2_of(const mpq_class& q) {
        long num_exp = 0, den_exp = 0;
        const double num = mpz_get_d_2exp(&num_exp, q.get_num_mpz_t());
        const double den = mpz_get_d_2exp(&den_exp, q.get_den_mpz_t());
        return std::log2(num / den) + static_cast<double>(num_exp - den_exp);
    }

    std::map<std::string, double> worst;  // bits lost beyond the rounding allowance

    void record(const std::string& function, double lost) {
        worst[function] = worst.count(function) ? std::max(worst[function], lost) : lost;
        EXPECT_LE(lost, bounds.at(function).lost_bits) << "at " << word_size_bits * (lib.max_words - 2) << " bits";
    }
    void print_worst() {
        for (const auto& [name, lost] : worst) std::printf("  %-9s loses at most %5.1f bits\n", name.c_str(), lost);
    }
};

TEST_P(FlashFnAccuracy, WithinTheBoundOfEachFunction) {
    for (const reference& r : references) {
        SCOPED_TRACE(testing::Message() << r.function << "(" << r.x << (r.y[0] ? ", " : "") << r.y << ")");
        bignum x = v[0], y = v[1];
        set_flash(parse_fraction(r.x), x, v[2], v[3]);
        lib.err_code = 0;
        evaluate(r.function, x, r.y, y);
        EXPECT_EQ(lib.work_words, lib.max_words);
        if (lib.err_code != 0) {
            ADD_FAILURE() << "error " << lib.err_code;
            continue;
        }
        if (const auto lost = bits_lost(r.function, y, r.mantissa, r.exponent, r.condition)) record(r.function, *lost);
    }
    print_worst();
}

INSTANTIATE_TEST_SUITE_P(Sizes, FlashFnAccuracy, ::testing::ValuesIn(sizes()),
                         [](const auto& info) { return std::string(info.param.name); });

// Arguments at the ends of a size: the largest and smallest numbers, fractions
// of all the words, the ends of each domain and of the exponential's range.
class FlashFnAtTheEnds : public FlashFnAccuracy {};

std::vector<size_config> edge_sizes() {
    if constexpr (word_size_bits == 16)
        return {{10, "words10"}, {100, "words100"}};
    else
        return {{-32, "words8"}, {-400, "words100"}};
}

TEST_P(FlashFnAtTheEnds, WithinTheBoundOrTheDomainError) {
    int rows = 0;
    for (const edge_reference& r : edge_references) {
        if (r.word_bits != word_size_bits || r.words != lib.max_words) continue;
        ++rows;
        SCOPED_TRACE(testing::Message() << r.function << "(" << std::string(r.x).substr(0, 40) << "...)");
        bignum x = v[0], y = v[1];
        set_flash(parse_fraction(r.x), x, v[2], v[3]);
        lib.err_code = 0;
        evaluate(r.function, x, std::to_string(r.extra).c_str(), y);
        EXPECT_EQ(lib.work_words, lib.max_words);
        const int error = lib.err_code;
        lib.err_code = 0;
        if (r.extra < 0) {
            EXPECT_EQ(error, -r.extra);
            continue;
        }
        if (error != 0) {
            ADD_FAILURE() << "error " << error;
            continue;
        }
        if (const auto lost = bits_lost(r.function, y, r.mantissa, r.exponent, r.condition)) record(r.function, *lost);
    }
    EXPECT_GT(rows, 0);
    print_worst();
}

INSTANTIATE_TEST_SUITE_P(Sizes, FlashFnAtTheEnds, ::testing::ValuesIn(edge_sizes()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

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

#include "references.h"

struct bound {
    int lost_bits;  // k
    int absolute;   // A
};

// The error bound each function meets, as bits lost at the working precision.
const std::map<std::string, bound> bounds = {
    {"pi", {2, 0}},    {"exp", {8, 0}},   {"log", {8, 1}},   {"pow", {10, 0}},  {"root", {8, 0}},
    {"sin", {8, 0}},   {"cos", {8, 0}},   {"tan", {8, 0}},   {"atan", {8, 1}},
    {"asin", {8, 1}},  {"acos", {8, 1}},  {"tanh", {8, 1}},  {"sinh", {8, 1}},
    {"cosh", {8, 0}},  {"atanh", {8, 1}}, {"asinh", {8, 1}}, {"acosh", {8, 1}},
    {"sin_deg", {8, 0}}, {"cos_deg", {8, 0}}, {"tan_deg", {8, 0}}, {"atan_deg", {8, 1}},
};

class FlashFnAccuracy : public sized_test<6> {
protected:
    // y = f(x, second) for the function named in a reference row.
    void evaluate(const std::string& name, bignum x, const char* second, bignum y) {
        using unary = void (*)(bignum, bignum);
        static const std::map<std::string, unary> plain = {
            {"exp", fexp},     {"log", flog},     {"sin", fsin},     {"cos", fcos},   {"tan", ftan},
            {"atan", fatan},   {"asin", fasin},   {"acos", facos},   {"tanh", ftanh}, {"sinh", fsinh},
            {"cosh", fcosh},   {"atanh", fatanh}, {"asinh", fasinh}, {"acosh", facosh},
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
};

TEST_P(FlashFnAccuracy, WithinTheBoundOfEachFunction) {
    // Rounding keeps whole words of the numerator and of the denominator: the
    // precision a rounded value is sure to have is two words short of the size.
    const int precision = word_size_bits * (lib.max_words - 2);
    std::map<std::string, double> worst;  // bits lost beyond the rounding allowance
    for (const reference& r : references) {
        SCOPED_TRACE(testing::Message() << r.function << "(" << r.x << (r.y[0] ? ", " : "") << r.y << ")");
        const bound b = bounds.at(r.function);
        bignum x = v[0], y = v[1];
        set_flash(parse_fraction(r.x), x, v[2], v[3]);
        lib.err_code = 0;
        evaluate(r.function, x, r.y, y);
        EXPECT_EQ(lib.work_words, lib.max_words);
        if (lib.err_code != 0) {
            ADD_FAILURE() << "error " << lib.err_code;
            continue;
        }
        const mpq_class exact = decimal_value(r.mantissa, r.exponent);
        const mpq_class error = abs(to_mpq(y, v[2]) - exact);
        const mpq_class excess = error - 2 * rounding_error(exact);
        if (excess <= 0) continue;
        const double scale = std::atof(r.condition) + b.absolute;
        const double lost = std::log2(excess.get_d()) + precision - std::log2(scale);
        worst[r.function] = std::max(worst.count(r.function) ? worst[r.function] : -1e9, lost);
        EXPECT_LE(lost, b.lost_bits) << "error " << error.get_d() << " at " << precision << " bits";
    }
    for (const auto& [name, lost] : worst) std::printf("  %-9s loses at most %5.1f bits\n", name.c_str(), lost);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FlashFnAccuracy, ::testing::ValuesIn(sizes()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

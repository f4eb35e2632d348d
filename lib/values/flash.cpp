// Flash numbers of the value layer: arithmetic, parts, conversions and the
// elementary functions, each result knowing whether rounding went into it.
#include <korvex.hpp>

#include <climits>
#include <cmath>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

template <class F>
flash& flash::assign(bool operands_exact, F&& run) {
    own();
    lib.last_exact = 1;
    run(raw());
    detail::check();
    exact_ = operands_exact && lib.last_exact != 0;
    return *this;
}

namespace detail {

// The operators' and the elementary functions' way into a flash result.
struct flash_access {
    // A copy of x after run(copy) (a routine whose output may be its input);
    // exact when x was and the routine did not round.
    template <class F>
    static flash apply(const flash& x, bool exact, F run) {
        flash y = x;
        y.assign(exact, run);
        return y;
    }
    // routine(x, y, z) into a fresh z: one array from the pool, no copy of x.
    template <void (*routine)(bignum, bignum, bignum)>
    static flash combine(const flash& x, const flash& y) {
        flash z;
        z.assign(x.exact() && y.exact(), [&](bignum w) { routine(x.data(), y.data(), w); });
        return z;
    }
};

}  // namespace detail

flash::flash(const integer& n) : number(n) {}

flash::flash(const integer& numerator, const integer& denominator) {
    if (denominator.sign() == 0) detail::raise(error_divide_by_zero);
    // round reduces the fraction and may use its operands as workspace.
    integer a = numerator, b = denominator;
    assign(true, [&](bignum z) { round(a.data(), b.data(), z); });
}

flash::flash(double d) {
    if (!std::isfinite(d)) detail::raise(error_double_to_flash);
    assign(true, [&](bignum z) { dconv(d, z); });
}

integer flash::numerator() const {
    integer n;
    ftop(data(), n.data());
    return n;
}

integer flash::denominator() const {
    integer d;
    fbottom(data(), d.data());
    return d;
}

flash::operator double() const {
    const double d = fdsize(data());
    detail::check();
    return d;
}

integer flash::trunc() const {
    integer y;
    ftrunc(data(), y.data(), y.data());
    detail::check();
    return y;
}

int flash::decimals_right() const {
    if (exact_) return INT_MAX;
    // The value is a convergent p/q of what it rounds, so within 1/q^2 of it:
    // half a unit of decimal d when 2*10^d <= q^2, with q >= 2^(bits - 1).
    // The elementary functions work at the same precision and lose more on
    // the way (up to 15 of 306 decimals at 1024 bits, sin 1/3): a tenth of the
    // decimals and two more are kept in reserve for that.
    const int bits = denominator().bits();
    const double bound = std::floor((2.0 * (bits - 1) - 1.0) * std::log10(2.0));
    const int decimals = static_cast<int>(0.9 * bound) - 2;
    return decimals < 0 ? 0 : decimals;
}

flash& flash::operator+=(const flash& y) {
    return assign(exact_ && y.exact_, [&](bignum z) { fadd(z, y.data(), z); });
}
flash& flash::operator-=(const flash& y) {
    return assign(exact_ && y.exact_, [&](bignum z) { fsub(z, y.data(), z); });
}
flash& flash::operator*=(const flash& y) {
    return assign(exact_ && y.exact_, [&](bignum z) { fmul(z, y.data(), z); });
}
flash& flash::operator/=(const flash& y) {
    if (y.sign() == 0) detail::raise(error_divide_by_zero);
    return assign(exact_ && y.exact_, [&](bignum z) { fdiv(z, y.data(), z); });
}

flash operator+(const flash& x, const flash& y) { return detail::flash_access::combine<fadd>(x, y); }
flash operator-(const flash& x, const flash& y) { return detail::flash_access::combine<fsub>(x, y); }
flash operator*(const flash& x, const flash& y) { return detail::flash_access::combine<fmul>(x, y); }
flash operator/(const flash& x, const flash& y) {
    if (y.sign() == 0) detail::raise(error_divide_by_zero);
    return detail::flash_access::combine<fdiv>(x, y);
}

flash operator-(flash x) {
    numneg(x.data(), x.data());
    return x;
}

flash abs(flash x) {
    numabs(x.data(), x.data());
    return x;
}

std::strong_ordering operator<=>(const flash& x, const flash& y) {
    const int order = fcomp(x.data(), y.data());
    detail::check();
    return order <=> 0;
}

namespace {

template <void (*routine)(bignum, bignum)>
flash unary(const flash& x) {
    return detail::flash_access::apply(x, x.exact(), [](bignum z) { routine(z, z); });
}

}  // namespace

flash pi() {
    return detail::flash_access::apply(flash(), true, [](bignum z) { fpi(z); });
}
flash exp(const flash& x) { return unary<fexp>(x); }
flash log(const flash& x) { return unary<flog>(x); }
flash sin(const flash& x) { return unary<fsin>(x); }
flash cos(const flash& x) { return unary<fcos>(x); }
flash tan(const flash& x) { return unary<ftan>(x); }
flash asin(const flash& x) { return unary<fasin>(x); }
flash acos(const flash& x) { return unary<facos>(x); }
flash atan(const flash& x) { return unary<fatan>(x); }
flash sinh(const flash& x) { return unary<fsinh>(x); }
flash cosh(const flash& x) { return unary<fcosh>(x); }
flash tanh(const flash& x) { return unary<ftanh>(x); }
flash asinh(const flash& x) { return unary<fasinh>(x); }
flash acosh(const flash& x) { return unary<facosh>(x); }
flash atanh(const flash& x) { return unary<fatanh>(x); }

flash pow(const flash& x, long n) {
    const std::int16_t k = detail::small_argument(n);
    return detail::flash_access::apply(x, x.exact(), [k](bignum z) { fpower(z, k, z); });
}

flash pow(const flash& x, const flash& y) {
    return detail::flash_access::apply(x, x.exact() && y.exact(), [&y](bignum w) { fpowf(w, y.data(), w); });
}

flash root(const flash& x, long n) {
    const std::int16_t k = detail::small_argument(n);
    return detail::flash_access::apply(x, x.exact(), [k](bignum z) { froot(z, k, z); });
}

flash sqrt(const flash& x) { return root(x, 2); }

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

// Integers of the value layer: conversions and arithmetic on the plain routines.
#include <korvex.hpp>

#include "../core/internal.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace detail {

void set_integer(bignum x, unsigned long long magnitude, bool negative) {
    int k = 0;
    for (; magnitude != 0; magnitude >>= word_size_bits) {
        if (k == lib.max_words) raise(error_overflow);
        x[++k] = static_cast<mpword>(magnitude);
    }
    x[0] = static_cast<mpword>(k);
    if (negative && k != 0) setsign(-1, x);
}

unsigned long long magnitude_of(bignum x) {
    const int n = numwords(x);
    if (n * word_size_bits > 64) {
        for (int i = 64 / word_size_bits + 1; i <= n; ++i)
            if (x[i] != 0) raise(error_overflow);
    }
    unsigned long long m = 0;
    for (int i = std::min(n, 64 / word_size_bits); i >= 1; --i) m = (m << word_size_bits) | x[i];
    return m;
}

}  // namespace detail

integer::integer(double d) {
    if (!std::isfinite(d)) detail::raise(error_double_to_flash);
    if (std::fabs(d) < 9.2e18) {
        const auto whole = static_cast<long long>(d);
        detail::set_integer(
            raw(), whole < 0 ? 0ull - static_cast<unsigned long long>(whole) : static_cast<unsigned long long>(whole),
            whole < 0);
        return;
    }
    // d = mantissa * 2^shift exactly, with a whole-mantissa integer and shift > 0.
    int exponent = 0;
    const double fraction = std::frexp(d, &exponent);
    const auto mantissa = static_cast<long long>(std::ldexp(fraction, double_mantissa_bits));
    const integer m(mantissa);
    sftbit(m.raw(), detail::small_argument(exponent - double_mantissa_bits), raw());
    detail::check();
}

integer::operator double() const {
    // The library's conversion stops short of the double range; past 480 bits
    // the top 64 bits carry everything a double can hold.
    const int excess = bits() - 480;
    if (excess > 0) return std::ldexp(static_cast<double>(*this >> excess), excess);
    const double d = fdsize(data());
    detail::check();
    return d;
}

// A session's numbers are in the full word base, so bits are read off the
// words directly: log2 and bittest count in 16 bits, short of the 32-bit
// build's largest capacities.
int integer::bits() const {
    const int n = numwords(data());
    return n == 0 ? 0 : (n - 1) * word_size_bits + static_cast<int>(std::bit_width(raw()[n]));
}

bool integer::bit(int i) const {
    if (i < 0 || i >= numwords(data()) * word_size_bits) return false;
    return (raw()[i / word_size_bits + 1] >> (i % word_size_bits) & 1) != 0;
}

integer& integer::operator+=(const integer& y) {
    add(data(), y.data(), raw());
    detail::check();
    return *this;
}

integer& integer::operator-=(const integer& y) {
    subtract(data(), y.data(), raw());
    detail::check();
    return *this;
}

integer& integer::operator*=(const integer& y) {
    multiply(data(), y.data(), raw());
    detail::check();
    return *this;
}

// The binary operators write a fresh number rather than a copy of x: one
// array from the pool and no copying.
integer operator+(const integer& x, const integer& y) {
    integer z;
    add(x.data(), y.data(), z.raw());
    detail::check();
    return z;
}

integer operator-(const integer& x, const integer& y) {
    integer z;
    subtract(x.data(), y.data(), z.raw());
    detail::check();
    return z;
}

integer operator*(const integer& x, const integer& y) {
    integer z;
    multiply(x.data(), y.data(), z.raw());
    detail::check();
    return z;
}

quotient_remainder divmod(const integer& x, const integer& y) {
    quotient_remainder result{x, integer()};
    // divide leaves the remainder in its first argument, which must differ
    // from the divisor: the copy of x always does.
    divide(result.quotient.data(), y.data(), result.remainder.data());
    detail::check();
    result.quotient.swap(result.remainder);
    return result;
}

integer operator/(const integer& x, const integer& y) { return std::move(divmod(x, y).quotient); }
integer operator%(const integer& x, const integer& y) { return std::move(divmod(x, y).remainder); }
integer& integer::operator/=(const integer& y) { return *this = *this / y; }
integer& integer::operator%=(const integer& y) { return *this = *this % y; }

// Whole words by shift, the rest by sftbit: both counts stay within 16 bits
// at every capacity.
integer& integer::operator<<=(long n) {
    if (sign() == 0 || n == 0) return *this;
    const long words = (n < 0 ? -n : n) / word_size_bits;
    if (words > lib.max_words) {
        if (n > 0) detail::raise(error_overflow);
        return *this = integer();
    }
    const auto rest = static_cast<std::int16_t>(n % word_size_bits);
    shift(raw(), static_cast<std::int16_t>(n < 0 ? -words : words), raw());
    sftbit(raw(), rest, raw());
    detail::check();
    return *this;
}

integer& integer::operator>>=(long n) {
    if (n == std::numeric_limits<long>::min()) detail::raise(error_overflow);
    return *this <<= -n;
}

integer operator-(integer x) {
    numneg(x.data(), x.data());
    return x;
}

integer abs(integer x) {
    numabs(x.data(), x.data());
    return x;
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

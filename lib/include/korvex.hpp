// KORVEX value types: integers and flash numbers (rationals, exact while they
// fit, rounded to a continued-fraction convergent otherwise) that own their
// words, with operators, streams, exceptions and one library instance per
// thread. They are written on the plain routines of <korvex.h>.
//
//     korvex::session s(2048);            // this thread: numbers of 2048 bits
//     korvex::integer f = 1;
//     for (int k = 2; k <= 100; ++k) f *= k;
//     std::cout << f << '\n';
//
// Sessions. Every thread that computes opens a session: it calls korsys with
// the capacity in bits (full word base, error-continue mode) and kordone when
// it ends, so threads compute at once, each in its own instance. One session
// per thread at a time. A value belongs to the session that made it: using it
// after that session ended, or in another thread, raises korvex::error with
// number error_wrong_instance (destroying it anywhere is fine).
//
// Errors. Every library error raised by a call of this layer becomes a
// korvex::error thrown by that call, carrying the error number (the table of
// korvex.h, plus error_wrong_instance) and its message; the library is left
// clean, so the next call works. Nothing is printed and the process goes on.
//
// Capacity. A number holds at most the session's capacity: an integer up to
// that many bits, a flash number its numerator and denominator together.
// Results that do not fit raise error 3 (integers) or are rounded (flash
// numbers; exact() then says so). Building a value from a built-in integer,
// text or a double that does not fit raises error 3, never a silent wrap.
//
// Moved-from values may only be assigned to or destroyed; any other use raises
// error_wrong_instance.
#ifndef KORVEX_HPP
#define KORVEX_HPP

#include <korvex.h>

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvex {
inline namespace KORVEX_WORD_NAMESPACE {

// ---------------------------------------------------------------------------
// Errors

// The library's error numbers are korvex.h's error_number. This layer raises
// one more of its own: a value used outside the session that made it.
inline constexpr int error_wrong_instance = 19;
static_assert(error_wrong_instance > error_not_initialised, "a library error took the value layer's number");

// What every failing call of this layer throws.
class error : public std::runtime_error {
public:
    explicit error(int number);
    int number() const noexcept { return number_; }

private:
    int number_;
};

// ---------------------------------------------------------------------------
// Sessions

class session {
public:
    // Sets up this thread's instance for numbers of at least capacity_bits
    // bits (rounded up to whole words, at least two). Throws
    // error_illegal_parameter when this thread already has a session, and
    // error_numbers_too_big when the capacity is below 1 or past the build's
    // limit (16-bit words: 2032 bits; 32-bit words: 262112 bits).
    explicit session(long capacity_bits);
    ~session();
    session(const session&) = delete;
    session& operator=(const session&) = delete;

    // The capacity of this thread's numbers in bits (0 without a session).
    static long capacity_bits() noexcept;
};

namespace detail {

// Arrays released by values of this thread's session, ready for the next
// value: saves an allocation per arithmetic result.
struct number_pool {
    static constexpr int size = 16;
    mpword* spare[size];
    int count;
};
extern thread_local constinit number_pool pool;

[[noreturn]] void raise(int number);
[[noreturn]] void raise_pending();
mpword* allocate();  // a zero number of this session's capacity; throws without a session

// After a plain call: throw what it reported and leave the library clean.
inline void check() {
    if (lib.err_code != 0) [[unlikely]]
        raise_pending();
}

inline mpword* acquire() {
    if (pool.count > 0) return pool.spare[--pool.count];
    return allocate();
}

// The words in use, numerator and denominator together (numwords, inline:
// the length word's fields are fixed by the word size).
inline int used_words(const mpword* w) noexcept {
    constexpr int den_shift = word_size_bits / 2;
    constexpr mpword part_mask = static_cast<mpword>((mpword{1} << den_shift) - 1);
    const mpword length = w[0] & static_cast<mpword>(static_cast<mpword>(~mpword{0}) >> 1);
    return static_cast<int>(((length >> den_shift) & part_mask) + (length & part_mask));
}

// A released array goes back zeroed, as a fresh one comes from korvar.
inline void release(mpword* w, std::uint64_t owner) noexcept {
    if (w == nullptr) return;
    if (owner == lib.instance_id && pool.count < number_pool::size) {
        std::memset(w, 0, (static_cast<std::size_t>(used_words(w)) + 1) * sizeof(mpword));
        pool.spare[pool.count++] = w;
        return;
    }
    std::free(w);
}

// The words and the session of one number: the part integer and flash share.
class number {
public:
    // The plain number, for calls of the plain routines in this session. It
    // stays owned by this value.
    bignum data() const {
        own();
        return words_;
    }
    // Raises error_wrong_instance unless this value belongs to this thread's
    // session.
    void own() const {
        if (owner_ != lib.instance_id || owner_ == 0) [[unlikely]]
            raise(error_wrong_instance);
    }
    // The number of words held (numerator and denominator together).
    int words() const { return numwords(data()); }
    std::size_t hash() const noexcept;

protected:
    number() : words_(acquire()), owner_(lib.instance_id) {}
    number(const number& other) : number() {
        other.own();
        std::memcpy(words_, other.words_, (static_cast<std::size_t>(numwords(other.words_)) + 1) * sizeof(mpword));
    }
    number(number&& other) noexcept
        : words_(std::exchange(other.words_, nullptr)), owner_(std::exchange(other.owner_, 0)) {}
    ~number() { release(words_, owner_); }
    void swap(number& other) noexcept {
        std::swap(words_, other.words_);
        std::swap(owner_, other.owner_);
    }
    bignum raw() const { return words_; }

private:
    bignum words_;
    std::uint64_t owner_;
};

// Built-in integers that values are made from (bool and the character types
// excluded, so that text and flags are not taken for numbers).
template <class T>
concept builtin_integer =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
    !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

struct flash_access;
void set_integer(bignum x, unsigned long long magnitude, bool negative);
// The magnitude of x if it fits 64 bits; raises error 3 otherwise.
unsigned long long magnitude_of(bignum x);
// A 16-bit argument of a plain routine; raises error 7 when n does not fit.
std::int16_t small_argument(long long n);

}  // namespace detail

class flash;

// ---------------------------------------------------------------------------
// Integers

class integer : public detail::number {
public:
    integer() = default;
    template <detail::builtin_integer T>
    integer(T n) {  // NOLINT: implicit, as a built-in integer converts
        const auto u = static_cast<unsigned long long>(n);
        if constexpr (std::is_signed_v<T>) {
            if (n < 0) {
                detail::set_integer(raw(), 0ull - u, true);
                return;
            }
        }
        detail::set_integer(raw(), u, false);
    }
    // Text in base 2..256 (see to_string); raises error 5 for text that is not
    // a whole number in that base, 3 when it does not fit, 6 for a bad base.
    explicit integer(std::string_view text, int base = 10);
    // The integer part of d (truncated toward zero); error 16 when d is not
    // finite, 3 when it does not fit.
    explicit integer(double d);
    integer(const integer&) = default;
    integer(integer&&) noexcept = default;
    integer& operator=(const integer& other) {
        integer copy(other);
        swap(copy);
        return *this;
    }
    integer& operator=(integer&& other) noexcept {
        swap(other);
        return *this;
    }
    ~integer() = default;
    void swap(integer& other) noexcept { number::swap(other); }
    friend void swap(integer& a, integer& b) noexcept { a.swap(b); }

    // The value as a built-in integer; error 3 when it does not fit.
    template <detail::builtin_integer T>
    explicit operator T() const {
        const unsigned long long m = detail::magnitude_of(data());
        const bool negative = sign() < 0;
        using U = std::make_unsigned_t<T>;
        const auto limit =
            static_cast<unsigned long long>(std::numeric_limits<T>::max()) + (negative && std::is_signed_v<T>);
        if (m > limit || (negative && std::is_unsigned_v<T>)) detail::raise(error_overflow);
        return static_cast<T>(negative ? static_cast<U>(U{0} - static_cast<U>(m)) : static_cast<U>(m));
    }
    // The value as a double, within a unit in its last place; infinity
    // beyond the double's range.
    explicit operator double() const;

    // Text in base 2..256: bases up to 60 use 0-9, A-Z, a-x and a leading "-";
    // bases 61 to 256 write one byte per digit and no sign, so a negative
    // value raises error 6 there.
    std::string to_string(int base = 10) const;

    int sign() const { return data()[0] == 0 ? 0 : numsign(raw()); }
    // The number of bits of the magnitude (0 for zero).
    int bits() const;
    bool bit(int i) const;  // bit i of the magnitude (bit 0 the lowest)

    integer& operator+=(const integer& y);
    integer& operator-=(const integer& y);
    // A product is formed when the operands' words together fit the
    // capacity (error 3 otherwise, even for a product that would fit).
    integer& operator*=(const integer& y);
    integer& operator/=(const integer& y);  // truncated toward zero; error 2 for y = 0
    integer& operator%=(const integer& y);  // the sign of the dividend; error 2 for y = 0
    integer& operator<<=(long n);           // times 2^n; n < 0 divides, truncating
    integer& operator>>=(long n);           // divides by 2^n, truncating toward zero

    friend integer operator+(const integer& x, const integer& y);
    friend integer operator-(const integer& x, const integer& y);
    friend integer operator*(const integer& x, const integer& y);
    friend integer operator/(const integer& x, const integer& y);
    friend integer operator%(const integer& x, const integer& y);
    friend integer operator<<(integer x, long n) {
        x <<= n;
        return x;
    }
    friend integer operator>>(integer x, long n) {
        x >>= n;
        return x;
    }
    friend integer operator-(integer x);
    friend integer operator+(integer x) { return x; }
    integer& operator++() { return *this += 1; }
    integer& operator--() { return *this -= 1; }
    integer operator++(int) {
        integer old = *this;
        *this += 1;
        return old;
    }
    integer operator--(int) {
        integer old = *this;
        *this -= 1;
        return old;
    }

    friend bool operator==(const integer& x, const integer& y) { return numcmp(x.data(), y.data()) == 0; }
    friend std::strong_ordering operator<=>(const integer& x, const integer& y) {
        return numcmp(x.data(), y.data()) <=> 0;
    }
};

// Quotient and remainder at once (truncated division).
struct quotient_remainder;
quotient_remainder divmod(const integer& x, const integer& y);
struct quotient_remainder {
    integer quotient, remainder;
};

integer abs(integer x);

// Number theory. Arguments are integers; results fit the capacity or the call
// raises error 3.
integer gcd(const integer& x, const integer& y);  // of the magnitudes; gcd(0, 0) = 0
struct gcd_result {
    integer gcd, x, y;  // gcd = a*x + b*y
};
gcd_result xgcd(const integer& a, const integer& b);  // a, b > 0
// The inverse of a modulo m (in 0..m-1, m >= 2), or none when gcd(a, m) != 1.
std::optional<integer> inverse(const integer& a, const integer& m);
// x^n, x^n mod m (m > 0; the result in 0..m-1) and x^y mod m. A negative
// exponent raises error 10; an exponent beyond 16 bits in pow raises error 7.
integer pow(const integer& x, long n);
integer powmod(const integer& x, const integer& y, const integer& m);
// The integer n-th root of x (toward zero, the sign of x for odd n), n >= 1;
// even roots of a negative x raise error 9. exact, when given, says whether
// root^n == x.
integer root(const integer& x, long n, bool* exact = nullptr);
integer sqrt(const integer& x);
// Primality (probabilistic for large x: prime_rounds Miller-Rabin rounds).
bool is_prime(const integer& x);
integer next_prime(const integer& x);  // the smallest prime above x (2 below 2)
// A random integer in 0..bound-1 (bound >= 1) from this thread's generator;
// seed it with rng_seed.
integer random_below(const integer& bound);
// The z in 0..m0*m1*... - 1 with z = residues[i] mod moduli[i]: the moduli
// pairwise coprime, at least 2, each residue in 0..modulus-1 (error 7 for
// unequal or empty lists, a residue out of range, or moduli that are not
// coprime).
integer chinese_remainder(const std::vector<integer>& residues, const std::vector<integer>& moduli);

// ---------------------------------------------------------------------------
// Flash numbers

class flash : public detail::number {
public:
    flash() = default;
    template <detail::builtin_integer T>
    flash(T n) : flash(integer(n)) {}                             // NOLINT: implicit
    flash(const integer& n);                                      // NOLINT: implicit, exact
    flash(const integer& numerator, const integer& denominator);  // error 2 for a zero denominator
    // Text in base 2..60: "-22/7", "3.25", "12", reduced, and rounded if it
    // does not fit; error 5 for other text, 3 for a part past the capacity.
    explicit flash(std::string_view text, int base = 10);
    // d rounded to a flash number (exact when it fits); error 16 when d is not
    // finite or too large.
    explicit flash(double d);
    flash(const flash&) = default;
    flash(flash&&) noexcept = default;
    flash& operator=(const flash& other) {
        flash copy(other);
        swap(copy);
        return *this;
    }
    flash& operator=(flash&& other) noexcept {
        swap(other);
        return *this;
    }
    ~flash() = default;
    void swap(flash& other) noexcept {
        number::swap(other);
        std::swap(exact_, other.exact_);
    }
    friend void swap(flash& a, flash& b) noexcept { a.swap(b); }

    // False when rounding went into this value, through an operand or the
    // operation that made it.
    bool exact() const noexcept { return exact_; }

    integer numerator() const;    // with the sign of the value
    integer denominator() const;  // positive; 1 for an integer
    // The value as a double; error 16 beyond about 2^500 or below 2^-500.
    explicit operator double() const;
    // The value, truncated toward zero.
    integer trunc() const;

    // "p/q" (or "p" for an integer) in base 2..60.
    std::string to_string(int base = 10) const;
    // Decimal text with exactly `decimals` digits after the point (none for
    // 0), correctly rounded to nearest, ties away from zero.
    std::string to_decimal(int decimals) const;
    // How many decimals of this value are right: for an exact value, the
    // largest int; otherwise d such that the value is within half a unit of
    // the d-th decimal of what it stands for. The bound comes from the last
    // rounding (a convergent p/q is within 1/q^2 of the value it rounds), less
    // a tenth and two decimals for what the elementary functions lose before
    // it (checked for pi, e, sqrt 2, sin, log and atan); a long chain of
    // rounded operations can lose more.
    int decimals_right() const;

    int sign() const { return data()[0] == 0 ? 0 : numsign(raw()); }

    flash& operator+=(const flash& y);
    flash& operator-=(const flash& y);
    flash& operator*=(const flash& y);
    flash& operator/=(const flash& y);  // error 2 for y = 0

    friend flash operator+(const flash& x, const flash& y);
    friend flash operator-(const flash& x, const flash& y);
    friend flash operator*(const flash& x, const flash& y);
    friend flash operator/(const flash& x, const flash& y);
    friend flash operator-(flash x);
    friend flash operator+(flash x) { return x; }

    friend bool operator==(const flash& x, const flash& y) { return (x <=> y) == 0; }
    friend std::strong_ordering operator<=>(const flash& x, const flash& y);

private:
    friend struct detail::flash_access;
    // Runs a plain flash routine into this value and notes whether it rounded.
    template <class F>
    flash& assign(bool operands_exact, F&& run);
    bool exact_ = true;
};

flash abs(flash x);

// Elementary functions of flash numbers, at the session's precision; their
// results are rounded (exact() false) unless the value is a special case
// (exp(0), log(1), sin(0), a root that is exact, ...).
flash pi();
flash exp(const flash& x);          // error 13 when e^x does not fit
flash log(const flash& x);          // error 15 for x <= 0
flash pow(const flash& x, long n);  // error 7 when n is beyond 16 bits
flash pow(const flash& x, const flash& y);
flash root(const flash& x, long n);  // n-th root; error 9 for even roots of negatives
flash sqrt(const flash& x);
flash sin(const flash& x);
flash cos(const flash& x);
flash tan(const flash& x);
flash asin(const flash& x);
flash acos(const flash& x);
flash atan(const flash& x);
flash sinh(const flash& x);
flash cosh(const flash& x);
flash tanh(const flash& x);
flash asinh(const flash& x);
flash acosh(const flash& x);  // error 9 below 1
flash atanh(const flash& x);  // error 13 at +-1

// ---------------------------------------------------------------------------
// Streams: integers in the stream's base (dec, hex, oct), flash numbers in
// decimal as p/q. Reading takes one word of sign, digits, "/" and "."; a
// word that is not a number sets failbit.
std::ostream& operator<<(std::ostream& out, const integer& x);
std::ostream& operator<<(std::ostream& out, const flash& x);
std::istream& operator>>(std::istream& in, integer& x);
std::istream& operator>>(std::istream& in, flash& x);

}  // namespace KORVEX_WORD_NAMESPACE
}  // namespace korvex

template <>
struct std::hash<korvex::integer> {
    std::size_t operator()(const korvex::integer& x) const noexcept { return x.hash(); }
};
template <>
struct std::hash<korvex::flash> {
    std::size_t operator()(const korvex::flash& x) const noexcept { return x.hash(); }
};

#endif  // KORVEX_HPP

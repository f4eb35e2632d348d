// Library-internal helpers shared by every subsystem: the traced-routine guard,
// the trace numbers, length-word access and the word-array kernels.
#ifndef KORVEX_INTERNAL_H
#define KORVEX_INTERNAL_H

#include <korvex.h>
#include "private_state.h"

#include <cassert>
#include <cstdint>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

// Trace numbers: indices into the routine name table.
enum trace_number : std::int16_t {
    TRACE_INNUM = 1, TRACE_OTNUM = 2, TRACE_NORMALISE = 4, TRACE_MULTIPLY = 5,
    TRACE_DIVIDE = 6, TRACE_INCR = 7, TRACE_DECR = 8, TRACE_PREMULT = 9,
    TRACE_SUBDIV = 10, TRACE_FDSIZE = 11, TRACE_EGCD = 12, TRACE_CBASE = 13,
    TRACE_CINNUM = 14, TRACE_COTNUM = 15, TRACE_NROOT = 16, TRACE_POWER = 17,
    TRACE_POWMOD = 18, TRACE_BIGDIG = 19, TRACE_BIGRAND = 20, TRACE_NXPRIME = 21,
    TRACE_ISPRIME = 22, TRACE_KORVAR = 23, TRACE_MAD = 24, TRACE_KORSYS = 25,
    TRACE_PUTDIG = 26, TRACE_ADD = 27, TRACE_SUBTRACT = 28, TRACE_XGCD = 30,
    TRACE_FPACK = 31, TRACE_DCONV = 32, TRACE_SHIFT = 33, TRACE_ROUND = 34,
    TRACE_FMUL = 35, TRACE_FDIV = 36, TRACE_FADD = 37, TRACE_FSUB = 38, TRACE_FCOMP = 39,
    TRACE_FCONV = 40, TRACE_FRECIP = 41, TRACE_FPMUL = 42, TRACE_FINCR = 43, TRACE_FTRUNC = 45,
    TRACE_SFTBIT = 47, TRACE_BUILD = 48, TRACE_LOG2 = 49, TRACE_EXP2 = 50,
    TRACE_FPOWER = 51, TRACE_FROOT = 52, TRACE_FPI = 53, TRACE_FEXP = 54, TRACE_FLOG = 55,
    TRACE_FPOWF = 56, TRACE_FTAN = 57, TRACE_FATAN = 58, TRACE_FSIN = 59, TRACE_FASIN = 60,
    TRACE_FCOS = 61, TRACE_FACOS = 62, TRACE_FTANH = 63, TRACE_FATANH = 64, TRACE_FSINH = 65,
    TRACE_FASINH = 66, TRACE_FCOSH = 67, TRACE_FACOSH = 68, TRACE_FLOP = 69,
    TRACE_GPRIME = 70, TRACE_POWLTR = 71, TRACE_CRT_INIT = 73,
    TRACE_CRT = 74, TRACE_OTSTR = 75, TRACE_INSTR = 76, TRACE_COTSTR = 77,
    TRACE_CINSTR = 78,
};

// Error numbers of the error table.
enum error_number : std::int16_t {
    ERR_BASE_TOO_BIG = 1, ERR_DIVIDE_BY_ZERO = 2, ERR_OVERFLOW = 3, ERR_NEGATIVE = 4,
    ERR_INPUT_FORMAT = 5, ERR_ILLEGAL_BASE = 6, ERR_SAME_NUMBER = 7, ERR_OUT_OF_SPACE = 8,
    ERR_EVEN_ROOT = 9, ERR_NEGATIVE_POWER = 10, ERR_ILLEGAL_ROOT = 11, ERR_FLASH_OPERAND = 12,
    ERR_FLASH_OVERFLOW = 13, ERR_NUMBERS_TOO_BIG = 14, ERR_LOG_NONPOSITIVE = 15,
    ERR_DOUBLE_TO_FLASH = 16, ERR_BUFFER_OVERFLOW = 17, ERR_NOT_INITIALISED = 18,
};

inline constexpr int trace_levels = 30;

// The traced-routine protocol in one object: while an error is pending the
// routine must do nothing (the guard converts to false and makes no entry);
// otherwise the routine is entered now and left when the guard goes out of
// scope, on every exit path.
class traced {
public:
    explicit traced(std::int16_t number) : active_(lib.err_code == 0) {
        if (active_) enter_routine(number);
    }
    // For the few routines that enter whatever the error state (korsys, normalise).
    struct unconditional {};
    traced(std::int16_t number, unconditional) : active_(true) { enter_routine(number); }
    ~traced() {
        if (active_) leave_routine();
    }
    traced(const traced&) = delete;
    traced& operator=(const traced&) = delete;
    explicit operator bool() const { return active_; }

private:
    bool active_;
};

// Temporarily clears size_check and puts back the value it found.
class size_check_off {
public:
    size_check_off() : saved_(lib.size_check) { lib.size_check = 0; }
    ~size_check_off() { lib.size_check = saved_; }
    size_check_off(const size_check_off&) = delete;
    size_check_off& operator=(const size_check_off&) = delete;

private:
    int saved_;
};

// --- Length word -----------------------------------------------------------

// Number of words of an integer (or numerator length of a flash number).
inline int intlen(const mpword* x) { return static_cast<int>(x[0] & lib.length_mask & lib.part_mask); }
inline bool is_negative(const mpword* x) { return (x[0] & lib.sign_bit) != 0; }
inline void set_length(mpword* x, int n, bool negative) {
    x[0] = static_cast<mpword>(n) | (negative && n != 0 ? lib.sign_bit : 0);
}
// +1 or -1 (a part that a flash number does not store).
inline bool is_unit(const mpword* x) { return (x[0] & lib.length_mask) == 1 && x[1] == 1; }
// The internal base as a number: 2^16 or 2^32 for the full base.
inline mpdword internal_base_value() { return lib.word_base == 0 ? mpdword{1} << word_size_bits : lib.word_base; }
// Largest word count a result may have under the current size_check.
inline int word_limit() { return lib.size_check ? lib.max_words : 2 * lib.max_words + 1; }
// Largest numerator and denominator words together that fpack accepts under
// the current size_check.
inline int flash_limit() { return lib.size_check ? lib.max_words : 2 * lib.max_words; }

// --- Arithmetic in the internal base ---------------------------------------
// Every kernel is written once over an "arithmetic" that says how words combine:
// full_arith uses the whole word and native carries; radix_arith works in a base
// b <= half the word range, so that a sum of two digits and a carry fits a word.

struct full_arith {
    static constexpr mpdword base() { return mpdword{1} << word_size_bits; }
    static mpword top_digit() { return static_cast<mpword>(~mpword{0}); }
    static mpword addc(mpword a, mpword b, mpword& carry) {
        const mpdword s = mpdword{a} + b + carry;
        carry = static_cast<mpword>(s >> word_size_bits);
        return static_cast<mpword>(s);
    }
    static mpword subb(mpword a, mpword b, mpword& borrow) {
        const mpdword d = mpdword{a} - b - borrow;
        borrow = static_cast<mpword>((d >> word_size_bits) & 1);
        return static_cast<mpword>(d);
    }
    // a*b + k + carry: low digit returned, high digit left in carry.
    static mpword muladd(mpword a, mpword b, mpword k, mpword& carry) {
        const mpdword t = mpdword{a} * b + k + carry;
        carry = static_cast<mpword>(t >> word_size_bits);
        return static_cast<mpword>(t);
    }
    // (hi*B + lo) div d with hi < d; r = the remainder.
    static mpword divrem(mpword hi, mpword lo, mpword d, mpword& r) { return dworddiv(hi, lo, d, r); }
};

struct radix_arith {
    mpword b;
    mpdword base() const { return b; }
    mpword top_digit() const { return b - 1; }
    mpword addc(mpword a, mpword y, mpword& carry) const {
        mpword s = a + y + carry;
        carry = s >= b;
        return carry ? s - b : s;
    }
    mpword subb(mpword a, mpword y, mpword& borrow) const {
        const mpword t = y + borrow;
        borrow = a < t;
        return borrow ? static_cast<mpword>(b + a - t) : a - t;
    }
    mpword muladd(mpword a, mpword y, mpword k, mpword& carry) const {
        const mpdword t = mpdword{a} * y + k + carry;
        carry = static_cast<mpword>(t / b);
        return static_cast<mpword>(t % b);
    }
    mpword divrem(mpword hi, mpword lo, mpword d, mpword& r) const {
        return wordmuladddiv(hi, b, lo, d, r);
    }
};

// Runs f with the arithmetic of the current internal base.
template <class F>
decltype(auto) in_base(F&& f) {
    if (lib.word_base == 0) return f(full_arith{});
    return f(radix_arith{lib.word_base});
}

// --- Word-array kernels (arrays of digits, least significant first) --------

// z[0..n) = x[0..n) + y[0..n); returns the carry out. z may be x or y.
template <class A>
mpword add_n(const A& a, mpword* z, const mpword* x, const mpword* y, int n) {
    mpword carry = 0;
    for (int i = 0; i < n; ++i) z[i] = a.addc(x[i], y[i], carry);
    return carry;
}

// z[0..n) = x[0..n) - y[0..n); returns the borrow out. z may be x or y.
template <class A>
mpword sub_n(const A& a, mpword* z, const mpword* x, const mpword* y, int n) {
    mpword borrow = 0;
    for (int i = 0; i < n; ++i) z[i] = a.subb(x[i], y[i], borrow);
    return borrow;
}

// z[0..n) = x[0..n) * v; returns the carry word. z may be x.
template <class A>
mpword mul_1(const A& a, mpword* z, const mpword* x, int n, mpword v) {
    mpword carry = 0;
    for (int i = 0; i < n; ++i) z[i] = a.muladd(x[i], v, 0, carry);
    return carry;
}

// z[0..n) += x[0..n) * v; returns the carry word.
template <class A>
mpword addmul_1(const A& a, mpword* z, const mpword* x, int n, mpword v) {
    mpword carry = 0;
    for (int i = 0; i < n; ++i) z[i] = a.muladd(x[i], v, z[i], carry);
    return carry;
}

// z[0..n) -= x[0..n) * v; returns the word to be subtracted from z[n].
template <class A>
mpword submul_1(const A& a, mpword* z, const mpword* x, int n, mpword v) {
    mpword high = 0;
    for (int i = 0; i < n; ++i) {
        const mpword low = a.muladd(x[i], v, 0, high);
        mpword borrow = 0;
        z[i] = a.subb(z[i], low, borrow);
        high += borrow;
    }
    return high;
}

// z[0..n) = x[0..n) div d, from the top down; returns the remainder. z may be x.
template <class A>
mpword divrem_1(const A& a, mpword* z, const mpword* x, int n, mpword d) {
    assert(d != 0);
    mpword r = 0;
    for (int i = n - 1; i >= 0; --i) z[i] = a.divrem(r, x[i], d, r);
    return r;
}

}  // namespace korvex

#endif  // KORVEX_INTERNAL_H

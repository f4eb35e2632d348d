// Library-internal helpers shared by every subsystem: the traced-routine guard,
// the trace numbers, length-word access and the word-array kernels.
#ifndef KORVEX_INTERNAL_H
#define KORVEX_INTERNAL_H

#include <korvex.h>
#include "private_state.h"

#include <cassert>
#include <cstdint>
#include <limits>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

// The traced routines: each one's trace number (its place in the list, from 0)
// and the name the trace prints. Some names have no routine of their own any
// more; they keep their places so that the numbers of the others stay as they
// were.
// The list reads as a table, several routines a line: the formatter leaves it.
// clang-format off
#define KORVEX_ROUTINE_LIST(X) \
    X(PROGRAM, "your program") X(INNUM, "innum") X(OTNUM, "otnum") X(JACK, "jack") X(NORMALISE, "normalise") \
    X(MULTIPLY, "multiply") X(DIVIDE, "divide") X(INCR, "incr") X(DECR, "decr") X(PREMULT, "premult") \
    X(SUBDIV, "subdiv") X(FDSIZE, "fdsize") X(EGCD, "egcd") X(CBASE, "cbase") X(CINNUM, "cinnum") \
    X(COTNUM, "cotnum") X(NROOT, "nroot") X(POWER, "power") X(POWMOD, "powmod") X(BIGDIG, "bigdig") \
    X(BIGRAND, "bigrand") X(NXPRIME, "nxprime") X(ISPRIME, "isprime") X(KORVAR, "korvar") X(MAD, "mad") \
    X(KORSYS, "korsys") X(PUTDIG, "putdig") X(ADD, "add") X(SUBTRACT, "subtract") X(SELECT, "select") \
    X(XGCD, "xgcd") X(FPACK, "fpack") X(DCONV, "dconv") X(SHIFT, "shift") X(ROUND, "round") X(FMUL, "fmul") \
    X(FDIV, "fdiv") X(FADD, "fadd") X(FSUB, "fsub") X(FCOMP, "fcomp") X(FCONV, "fconv") X(FRECIP, "frecip") \
    X(FPMUL, "fpmul") X(FINCR, "fincr") X(FSIZE, "fsize") X(FTRUNC, "ftrunc") X(FRAND, "frand") \
    X(SFTBIT, "sftbit") X(BUILD, "build") X(LOG2, "log2") X(EXP2, "exp2") X(FPOWER, "fpower") X(FROOT, "froot") \
    X(FPI, "fpi") X(FEXP, "fexp") X(FLOG, "flog") X(FPOWF, "fpowf") X(FTAN, "ftan") X(FATAN, "fatan") \
    X(FSIN, "fsin") X(FASIN, "fasin") X(FCOS, "fcos") X(FACOS, "facos") X(FTANH, "ftanh") X(FATANH, "fatanh") \
    X(FSINH, "fsinh") X(FASINH, "fasinh") X(FCOSH, "fcosh") X(FACOSH, "facosh") X(FLOP, "flop") \
    X(GPRIME, "gprime") X(POWLTR, "powltr") X(FASTMULT, "fastmult") X(CRT_INIT, "crt_init") X(CRT, "crt") \
    X(OTSTR, "otstr") X(INSTR, "instr") X(COTSTR, "cotstr") X(CINSTR, "cinstr")
// clang-format on

enum trace_number : std::int16_t {
#define KORVEX_TRACE_NUMBER(name, text) TRACE_##name,
    KORVEX_ROUTINE_LIST(KORVEX_TRACE_NUMBER)
#undef KORVEX_TRACE_NUMBER
};

inline constexpr int trace_levels = 30;

// The significand of a double, its hidden bit included.
inline constexpr int double_mantissa_bits = std::numeric_limits<double>::digits;
// The bits a starting value taken from a double is trusted to: all but the
// last, which the rounding of the float function may spoil. korsys sizes
// start_words by it and the precision ladder checks it.
inline constexpr int float_start_bits = double_mantissa_bits - 1;

// enter_routine and leave_routine inline: a guard is entered in every
// traced call, the short ones included.
inline void enter_traced(std::int16_t number) {
    ++lib.trace_depth;
    if (lib.trace_depth < trace_levels) lib.trace_stack[lib.trace_depth] = number;
    if (lib.trace_print) traceline();
}
inline void leave_traced() { --lib.trace_depth; }

// The traced-routine protocol in one object: while an error is pending the
// routine must do nothing (the guard converts to false and makes no entry);
// otherwise the routine is entered now and left when the guard goes out of
// scope, on every exit path.
class traced {
public:
    explicit traced(std::int16_t number) : active_(lib.err_code == 0) {
        if (active_) enter_traced(number);
    }
    // For the few routines that enter whatever the error state (korsys, normalise).
    struct unconditional {};
    traced(std::int16_t number, unconditional) : active_(true) { enter_traced(number); }
    ~traced() {
        if (active_) leave_traced();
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
    mpword divrem(mpword hi, mpword lo, mpword d, mpword& r) const { return wordmuladddiv(hi, b, lo, d, r); }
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

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

#endif  // KORVEX_INTERNAL_H

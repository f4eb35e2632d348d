// KORVEX multiprecision library: fixed-capacity integers and packed rationals
// ("flash" numbers) held in arrays of 16-bit or 32-bit words.
//
// The word size is fixed when the library is compiled: link korvex::korvex16 or
// korvex::korvex32, which define KORVEX_WORD_BITS for their consumers so that
// this header sees the same layout the library was built with.
#ifndef KORVEX_H
#define KORVEX_H

#include <cstdint>
#include <cstdio>
#include <limits>

#ifndef KORVEX_WORD_BITS
#error "KORVEX_WORD_BITS must be 16 or 32: link korvex::korvex16 or korvex::korvex32"
#endif

// Each word build lives in an inline namespace of its own (korvex::words16,
// korvex::words32), so that both libraries link into one program while every
// translation unit, seeing one build, still names everything korvex::...
#if KORVEX_WORD_BITS == 16
#define KORVEX_WORD_NAMESPACE words16
#elif KORVEX_WORD_BITS == 32
#define KORVEX_WORD_NAMESPACE words32
#else
#error "KORVEX_WORD_BITS must be 16 or 32"
#endif

namespace korvex {
inline namespace KORVEX_WORD_NAMESPACE {

// ---------------------------------------------------------------------------
// Word configuration: the one place where the word size is chosen.
#if KORVEX_WORD_BITS == 16
using mpword = std::uint16_t;   // one digit
using mpdword = std::uint32_t;  // a word product
using mpsword = std::int16_t;   // a signed word: cofactors of the continued-fraction batches
#elif KORVEX_WORD_BITS == 32
using mpword = std::uint32_t;
using mpdword = std::uint64_t;
using mpsword = std::int32_t;
#endif

inline constexpr int word_size_bits = KORVEX_WORD_BITS;

// A number: word 0 is the length word, words 1.. the digits, least significant first.
using bignum = mpword*;

// Word primitives. Each caller guarantees that the quotient fits in one word.

// q = (a*b + k) div m, r = (a*b + k) mod m.
inline mpword wordmuladddiv(mpword a, mpword b, mpword k, mpword m, mpword& r) {
    const mpdword t = static_cast<mpdword>(a) * b + k;
    r = static_cast<mpword>(t % m);
    return static_cast<mpword>(t / m);
}

// q = (hi * full base + lo) div m, r = the remainder; requires hi < m.
inline mpword dworddiv(mpword hi, mpword lo, mpword m, mpword& r) {
    const mpdword t = (static_cast<mpdword>(hi) << word_size_bits) | lo;
    r = static_cast<mpword>(t % m);
    return static_cast<mpword>(t / m);
}

// a*b + k as a double word: the low word is stored, the high word returned.
inline mpword wordmuladd(mpword a, mpword b, mpword k, mpword& low) {
    const mpdword t = static_cast<mpdword>(a) * b + k;
    low = static_cast<mpword>(t);
    return static_cast<mpword>(t >> word_size_bits);
}

// 1/d modulo 2^(bits of U) for an odd d of an unsigned type U (a word, or a
// wider integer that holds several): multiplying by it divides exactly by d,
// and its negative is the constant of Montgomery reduction. d is its own
// inverse to 3 bits, and each Newton step x(2 - dx) doubles the bits that are
// right. The products are formed in at least unsigned int, so that a U
// narrower than int does not overflow a signed int.
template <class U>
constexpr U inverse_mod_2k(U d) {
    static_assert(std::numeric_limits<U>::is_integer && !std::numeric_limits<U>::is_signed);
    using wide = decltype(d + 0u);
    wide inverse = d;
    for (int bits = 3; bits < std::numeric_limits<U>::digits; bits *= 2) inverse *= 2u - d * inverse;
    return static_cast<U>(inverse);
}

// ---------------------------------------------------------------------------
// The library instance: the settings and state a program reads and sets.
// The library's workspace and the state of its generators are its own.
struct library_state {
    // routine trace and errors
    std::int16_t trace_depth;
    std::int16_t trace_stack[30];
    int trace_print;
    std::int16_t err_code;
    int soft_errors;
    int continue_errors;  // set by error_continue: korsys starts with soft_errors on

    // sizes and masks
    std::int16_t size_limit;
    mpword sign_bit, length_mask, part_mask;
    int den_shift;
    mpword digit_base;  // base whose digits one word holds; 0 = the full base
    mpword word_base;   // internal base; 0 = the full base
    std::int16_t word_digits;
    std::int16_t word_bits;
    mpword word_pow2;
    std::int16_t max_words;
    std::int16_t work_words;
    std::int16_t start_words;
    int size_check;

    // text and settings
    std::int16_t text_base;
    int show_point;
    std::int16_t prime_rounds;
    int last_exact;
    char text_buf[1024];
    const char* read_ptr;
    char* write_ptr;
    std::int16_t read_length;
    int from_string, to_string;

    std::int16_t* small_primes;  // 2, the odd primes in order, then 0
    int lib_active;
    std::uint64_t instance_id;  // unique to each korsys in the process; 0 before

    // pi as last computed by fpi (0 until then); a program may also set it
    // from text, as the calculator does, to spare the computation.
    bignum pi_cache;

    // Generator input: gen_sqrt expands the root of sqrt_r0^2 + sqrt_rest; its
    // caller sets both before build's first call.
    std::int16_t sqrt_r0, sqrt_rest;
};

// One instance per thread: a thread that calls korsys works on its own, and
// threads never share numbers' workspace or settings.
extern thread_local constinit library_state lib;

// ---------------------------------------------------------------------------
// How to read the declarations below.
//
// Numbers come from korvar and belong to the caller, who frees them with
// std::free. Results go into output numbers the caller passes; an output may
// be the same number as an input unless its routine says otherwise. Integer
// arguments written std::int16_t are 16-bit in both builds: -32768..32767, and
// a wider value wraps before the routine sees it (the value types of
// korvex.hpp check them). Routines named "traced" follow one protocol: while
// lib.err_code is non-zero they do nothing (numbers untouched, a returned
// count or value 0); a failure calls liberror, which by default prints the
// routine, the chain of callers and the message on standard output and ends
// the program with status 1, and in error-continue mode only records the
// number in lib.err_code (the caller tests it and sets it back to 0).
//
// Errors: the list below gives each error's number (its place in the list,
// from 1), its name and its message (error_message(n)). Every integer routine
// reports error_flash_operand when given a flash number and error_overflow when
// its result does not fit.
//
// Capacity: korsys fixes max_words, the digit words of every number (a flash
// number's numerator and denominator together). The 16-bit build allows at
// most 127 words (2032 bits in the full base), the 32-bit build 8191 words
// (262112 bits). A number's words are in the internal base: the full word
// base when korsys was given base 0 (or 2, 4, 16, 256; 65536 in the 32-bit
// build), otherwise the largest power of that base not above half the word.
//
// Workspace: the library keeps its own numbers and the state of its generators
// out of this record; pi_cache must not be passed to routines as an output.

// ---------------------------------------------------------------------------
// Error numbers. The numbers are public and programs test them, so a new error
// goes at the end of the list.
#define KORVEX_ERROR_LIST(X)                                                                   \
    X(base_too_big, "Number base too big for representation") /* text in base 0 or past 256 */ \
    X(divide_by_zero, "Division by zero attempted")                                            \
    X(overflow, "Overflow - Number too big") /* a result past the capacity */                  \
    X(negative, "Internal result is negative")                                                 \
    X(input_format, "Input format error")                                                      \
    X(illegal_base, "Illegal number base")                                                     \
    X(illegal_parameter, "Illegal parameter usage") /* two outputs that must differ are one */ \
    X(out_of_space, "Out of space")                                                            \
    X(even_root, "Even root of a negative number")                                             \
    X(negative_power, "Raising integer to negative power")                                     \
    X(illegal_root, "Attempt to take illegal root")                                            \
    X(flash_operand, "Integer operation attempted on Flash number")                            \
    X(flash_overflow, "Flash overflow")                                                        \
    X(numbers_too_big, "Numbers too big") /* korsys sizes past the length word */              \
    X(log_nonpositive, "Log of a non-positive number")                                         \
    X(double_to_flash, "Double to flash conversation failure")                                 \
    X(buffer_overflow, "I/O buffer overflow") /* text past the 1024-byte buffer */             \
    X(not_initialised, "KORVEX not initialised - no call to korsys()")

// error_none (0) is no error; error_base_too_big is 1 and so on down the list.
enum error_number : std::int16_t {
    error_none,
#define KORVEX_ERROR_NUMBER(name, message) error_##name,
    KORVEX_ERROR_LIST(KORVEX_ERROR_NUMBER)
#undef KORVEX_ERROR_NUMBER
};

// ---------------------------------------------------------------------------
// Set-up, numbers and their untraced helpers

// Sets up this thread's instance: every number gets the words that hold
// `digits` digits of `base` (digits < 0: -digits bytes; base 0: the full word
// base). Allocates the workspace; resets every setting (text_base 10,
// prime_rounds 6, last_exact 1, soft_errors as chosen by error_continue).
// Traced; does not test err_code. Errors: error_illegal_base for base 1 or
// above half the word range, error_numbers_too_big when the size passes the
// length word, error_out_of_space when memory runs out.
void korsys(std::int16_t digits, mpword base);
// A new number of the capacity, set to `initial`; nullptr on an error. Traced.
// Errors: error_not_initialised before korsys, error_out_of_space out of
// memory. Free it with std::free.
bignum korvar(std::int16_t initial);
// Frees the workspace and the prime table and ends the instance; numbers from
// korvar stay the caller's. korsys may follow again.
void kordone();
// Sets digit_base, word_base and word_digits for base b (used by korsys and
// the text routines).
void fixbase(mpword base);

// Untraced helpers; none reports an error.
int numwords(bignum x);                  // words in use (numerator + denominator)
void numzero(bignum x);                  // x = 0 (nothing while an error is pending)
void intset(std::int16_t n, bignum x);   // x = n
void longset(std::int32_t n, bignum x);  // x = n
int numsign(bignum x);                   // -1 if x is negative, else +1 (zero gives +1)
void setsign(std::int16_t s, bignum x);  // gives x the sign of s; zero stays unsigned
int isflash(bignum x);                   // 1 if x has a denominator

// ---------------------------------------------------------------------------
// Errors and the routine trace

// Reports error n: records it in error-continue mode, otherwise prints the
// trace and the message and ends the program with status 1.
void liberror(std::int16_t n);
// The message of error n without its newline; "" for a number outside the list.
const char* error_message(int n);
// Chooses error-continue mode (on) or report-and-exit (off) for this thread,
// now and for every later korsys, so that a failing korsys can be caught too.
void error_continue(bool on);
void enter_routine(std::int16_t number);  // the entry step of a traced routine
void leave_routine();                     // the exit step of a traced routine
void traceline();                         // prints the current trace level (lib.trace_print)
void errputs(const char* text);           // writes text to standard output

// Random generator (untraced): seeds it, and gives the next 32-bit value.
// korsys seeds it with 0.
void rng_seed(std::uint32_t seed);
std::uint32_t rng_next();

// ---------------------------------------------------------------------------
// Addition, subtraction and small operands (integers only). Any output may
// be any input; results past max_words report error_overflow.

void add(bignum x, bignum y, bignum z);            // z = x + y; traced
void subtract(bignum x, bignum y, bignum z);       // z = x - y; traced
void incr(bignum x, std::int16_t n, bignum z);     // z = x + n; traced
void decr(bignum x, std::int16_t n, bignum z);     // z = x - n; traced
void premult(bignum x, std::int16_t n, bignum z);  // z = x * n; traced
// z = x / n truncated toward zero; returns the remainder (sign of x). Traced;
// error_divide_by_zero for n = 0.
std::int16_t subdiv(bignum x, std::int16_t n, bignum z);
// w = x * B^n (B the internal base); n < 0 divides by B^-n, truncating. Traced.
void shift(bignum x, std::int16_t n, bignum w);
// Untraced helpers, called on numbers already checked.
int numcmp(bignum x, bignum y);    // -1, 0 or +1: the signed comparison of integers
void numcopy(bignum x, bignum y);  // y = x (flash numbers too); nothing while an error is pending
void numneg(bignum x, bignum y);   // y = -x
void numabs(bignum x, bignum y);   // y = |x|
void trimlen(bignum x);            // drops leading zero words
// The value of x when it is one word below 16384, else +-16384; 0 for zero.
std::int16_t numint(bignum x);
void addsub(bignum x, int d, bignum y, bignum z);  // z = x + y (d = 1) or x - y (d = -1)
void magadd(bignum x, bignum y, bignum z);         // z = |x| + |y|, |x| >= |y|
void magsub(bignum x, bignum y, bignum z);         // z = |x| - |y|, |x| >= |y| (else error_negative)
void wordmul(bignum x, mpword n, bignum z);        // z = x * n, the sign of x kept
mpword worddiv(bignum x, mpword n, bignum z);      // z = x / n (n != 0); returns the remainder

// ---------------------------------------------------------------------------
// Multiplication and division (integers only)

// z = x * y; z may be x or y, x may be y. Traced. error_overflow when the
// operands' words together exceed max_words, even if the product would fit.
void multiply(bignum x, bignum y, bignum z);
// Quotient truncated toward zero into z, the remainder (sign of x) into x.
// z = x keeps only the quotient (in x); z = y computes only the remainder and
// leaves y as it was. Traced. Errors: error_illegal_parameter for x = y,
// error_divide_by_zero for y = 0.
void divide(bignum x, bignum y, bignum z);
// y = x * d with d chosen so that y's top word is at least half the base;
// returns d. Used by the division routines.
mpword normalise(bignum x, bignum y);
// q = (x*y + z) / w, r = the remainder. z = x or y adds nothing; q = r gives
// only the quotient; q = w gives only the remainder and keeps w. Traced.
// Errors: error_illegal_parameter for w = r, error_divide_by_zero for w = 0,
// error_overflow when the quotient does not fit.
void mad(bignum x, bignum y, bignum z, bignum w, bignum q, bignum r);

// ---------------------------------------------------------------------------
// Flash numbers: packing and parts

// f = numerator/denominator packed as given (not reduced; see round). f may
// be the numerator but not the denominator. Traced. Errors: error_flash_overflow
// for a zero denominator or parts that do not fit, error_illegal_parameter for
// f = denominator, error_flash_operand for a flash part.
void fpack(bignum numerator, bignum denominator, bignum f);
void ftop(bignum x, bignum y);                       // y = the numerator of x, with its sign (x itself for an integer)
void fbottom(bignum x, bignum y);                    // y = the denominator of x, positive (1 for an integer)
bool ffits(bignum a, bignum b, std::int16_t limit);  // a/b packs within `limit` words

// ---------------------------------------------------------------------------
// Flash arithmetic. Outputs may be inputs. Results are reduced, and rounded
// to the closest continued-fraction convergent that fits when they do not
// (lib.last_exact is then cleared). All traced.

void fadd(bignum x, bignum y, bignum z);                         // z = x + y
void fsub(bignum x, bignum y, bignum z);                         // z = x - y
void fmul(bignum x, bignum y, bignum z);                         // z = x * y
void fdiv(bignum x, bignum y, bignum z);                         // z = x / y; error_flash_overflow for y = 0
void fincr(bignum x, std::int16_t n, std::int16_t d, bignum y);  // y = x + n/d
void fpmul(bignum x, std::int16_t n, std::int16_t d, bignum y);  // y = x * n/d
void frecip(bignum x, bignum y);                                 // y = 1/x; error_flash_overflow for x = 0
std::int16_t fcomp(bignum x, bignum y);                          // -1, 0 or +1
void fconv(std::int16_t n, std::int16_t d, bignum f);            // f = n/d, not reduced; error_flash_overflow for d = 0
// y = x truncated toward zero (an integer), z = x - y; z = y keeps only y.
void ftrunc(bignum x, bignum y, bignum z);

// Rounding by continued fractions, and conversion to and from double.
// A generator hands out partial quotient i of a value (see build).
using generator = std::int16_t (*)(bignum p, std::int16_t i);
// The operation vector of flop: a selector of four 2-bit product codes and
// the multipliers m1..m4; z = (m1*T1 + m2*T2) / (m3*T3 + m4*T4), rounded.
// z may be x or y. Traced.
void flop(bignum x, bignum y, const std::int16_t* op, bignum z);
// z = a/b (integers) in lowest terms, rounded if it does not fit. Traced;
// error_flash_overflow for b = 0, or an integer result past max_words.
void round(bignum a, bignum b, bignum z);
// p = the value of g's continued fraction, rounded to what fits. Traced.
void build(bignum p, generator g);
// The generators build takes: the ratio round is reducing, the double set by
// dconv, e, tan 1, and the square root of sqrt_r0^2 + sqrt_rest.
std::int16_t gen_ratio(bignum p, std::int16_t i);
std::int16_t gen_double(bignum p, std::int16_t i);
std::int16_t gen_e(bignum p, std::int16_t i);
std::int16_t gen_tan1(bignum p, std::int16_t i);
std::int16_t gen_sqrt(bignum p, std::int16_t i);
// p = d, rounded to what fits. Traced; error_double_to_flash when d is too large.
void dconv(double d, bignum p);
// The value of x as a double (0.0 for zero or while an error is pending);
// clears last_exact. Traced; error_double_to_flash when the value is out of
// the double's reach (about 2^+-500 and beyond).
double fdsize(bignum x);

// ---------------------------------------------------------------------------
// Elementary functions of flash numbers: results at the full capacity,
// rounded. The output may be the input. All traced.

void fpi(bignum p);                               // p = pi (kept in pi_cache for the next call)
void fexp(bignum x, bignum y);                    // y = e^x; error_flash_overflow when it does not fit
void flog(bignum x, bignum y);                    // y = ln x; error_log_nonpositive for x <= 0
void fpower(bignum x, std::int16_t n, bignum w);  // w = x^n (n < 0: (1/x)^-n)
// w = the n-th root of x (n < 0: 1/root); returns 1 when exact.
// error_even_root for an even root of a negative x, error_illegal_root for n = 0.
int froot(bignum x, std::int16_t n, bignum w);
// z = x^y; error_log_nonpositive for a negative x and a non-integral y.
void fpowf(bignum x, bignum y, bignum z);
std::int16_t smallroot(std::int16_t a, std::int16_t b);  // integer square root of a from guess b > 0
// Folds x in place into 0..pi/2 for the tangent (kind 1), sine (2) or cosine
// (3); returns the sign the result takes (+1 or -1).
std::int16_t freduce(int kind, bignum x);
void ftan(bignum x, bignum y);    // y = tan x
void fatan(bignum x, bignum y);   // y = arctan x, in -pi/2..pi/2
void fsin(bignum x, bignum y);    // y = sin x
void fasin(bignum x, bignum y);   // y = arcsin x, in -pi/2..pi/2
void fcos(bignum x, bignum y);    // y = cos x
void facos(bignum x, bignum y);   // y = arccos x = pi/2 - arcsin x
void ftanh(bignum x, bignum y);   // y = tanh x
void fatanh(bignum x, bignum y);  // y = artanh x; error_flash_overflow at +-1
void fsinh(bignum x, bignum y);   // y = sinh x
void fasinh(bignum x, bignum y);  // y = arsinh x
void fcosh(bignum x, bignum y);   // y = cosh x
void facosh(bignum x, bignum y);  // y = arcosh x; error_even_root below 1

// ---------------------------------------------------------------------------
// Number bases and digits

// y = x re-expressed in the internal base, where x's words are digits of word
// base oldbase (0 = the full base). Integers and flash numbers; y may be x.
// Traced; error_overflow when the result does not fit.
void cbase(bignum x, mpword oldbase, bignum y);
// Sets digit i (1 = the lowest) of integer x, in digit_base, to n. Traced;
// error_overflow past the capacity.
void putdig(std::int16_t n, bignum x, std::int16_t i);
std::int16_t digitat(bignum x, std::int16_t i);  // digit i of x in digit_base (0 past its length)
std::int16_t digitcount(bignum x);               // digits of a non-zero integer x in digit_base

// ---------------------------------------------------------------------------
// Numbers as text. The four routines without "c" use digit_base (the base
// given to korsys; base 0 cannot be written or read: error_base_too_big), the
// four with "c" use lib.text_base (2..256). Bases up to 60: an optional "-",
// digits 0-9, A-Z, a-x, one "/" or "."; bases 61-256: one byte per digit, no
// sign. Readers return the characters taken (0 on an error) and report
// error_input_format for a character that is not a digit of the base,
// error_buffer_overflow for text past the 1024-byte buffer, error_overflow for
// a value past the capacity; text read with "/" or "." is packed as written,
// not reduced. Writers return the characters written; a caller's string must
// hold the whole text and its NUL (only text_buf itself is checked:
// error_buffer_overflow). With lib.show_point set fractions are written with
// a point. All traced. Numbers near the capacity may not convert in bases
// that are not powers of 2 (the conversion's words hold fewer bits):
// error_overflow.
std::int16_t innum(bignum x, std::FILE* stream);  // reads a line
std::int16_t otnum(bignum x, std::FILE* stream);  // writes and ends the line
std::int16_t instr(bignum x, const char* text);
std::int16_t otstr(bignum x, char* text);
std::int16_t cinnum(bignum x, std::FILE* stream);
std::int16_t cotnum(bignum x, std::FILE* stream);
std::int16_t cinstr(bignum x, const char* text);
std::int16_t cotstr(bignum x, char* text);

// ---------------------------------------------------------------------------
// GCD and inverses

// z = gcd(|x|, |y|); returns numint(z) (1 exactly when x and y are coprime).
// z may be x or y. Traced. Note: the plain gcd, not an extended one.
std::int16_t egcd(bignum x, bignum y, bignum z);
// z = gcd(|x|, |y|) = x*xd + y*yd, xd brought into the range of y; returns
// numint of the gcd. xd = yd computes only xd; z = xd or yd stores no gcd;
// outputs should not be x or y. The inverse of t modulo n: xgcd(t, n, t, t, t)
// (returns 1 exactly when it exists). Traced; error_divide_by_zero for y = 0
// with separate xd, yd.
std::int16_t xgcd(bignum x, bignum y, bignum xd, bignum yd, bignum z);
// Word arithmetic modulo m (m > 0), results in 0..m-1: a*b, a^n, the inverse
// of a (gcd(a, m) = 1, unchecked), and a square root of a modulo the odd
// prime p (0 when a is not a square).
mpword wordmulmod(mpword a, mpword b, mpword m);
mpword wordpowmod(mpword a, mpword n, mpword m);
mpword wordinvmod(mpword a, mpword m);
mpword wordsqrtmod(mpword a, mpword p);
std::int16_t smallgcd(std::int16_t a, std::int16_t b);  // Euclid; may be negative for negative inputs

// ---------------------------------------------------------------------------
// Powers, roots and bits (integers)

std::int16_t log2(bignum x);                      // bits of |x| (0 for zero); traced
void exp2(std::int16_t n, bignum x);              // x = 2^n; traced; error_negative_power for n < 0
void sftbit(bignum x, std::int16_t n, bignum z);  // z = x * 2^n; n < 0 divides, truncating; traced
int bittest(bignum x, std::int16_t i);            // bit i of |x| (0 the lowest)
// w = x^n mod m (0 <= n); m = w gives x^n itself. 0^n = 0, x^0 = 1. Traced;
// error_negative_power for n < 0, error_overflow when x^n does not fit.
void power(bignum x, std::int16_t n, bignum m, bignum w);
// w = a^x mod m. Traced; error_negative_power for x < 0, error_illegal_parameter for w = m.
void powltr(std::int16_t a, bignum x, bignum m, bignum w);
// w = x^y mod m. Traced; error_negative_power for y < 0, error_illegal_parameter for w = m.
void powmod(bignum x, bignum y, bignum m, bignum w);
// w = the integer n-th root of x (toward zero, the sign of x); returns 1 when
// exact. Traced; error_illegal_root for n < 1, error_even_root for an even root
// of a negative x.
int nroot(bignum x, std::int16_t n, bignum w);

// ---------------------------------------------------------------------------
// Primes

// Builds the table of primes up to about maxp (at least 1001) in
// lib.small_primes; maxp <= 0 releases it. Traced; error_out_of_space for
// maxp >= 16384.
void gprime(std::int16_t maxp);
// 1 if x is prime: trial division, then lib.prime_rounds Miller-Rabin rounds
// (a small chance of error for large x). Traced.
int isprime(bignum x);
void nxprime(bignum x, bignum y);  // y = the smallest prime above x (2 below 2); y may be x

// ---------------------------------------------------------------------------
// Random numbers and the Chinese remainder theorem

// x = a random integer with 2 <= x <= w-1 (w >= 3). w is changed during the
// call and restored after it. Traced.
void bigrand(bignum w, bignum x);
// x = a random integer of exactly n digits in base b (and at least 2). Traced.
void bigdig(std::int16_t n, mpword b, bignum x);
// Sets up for r >= 2 pairwise coprime moduli (each at least 2); returns 1,
// or 0 when refused. Traced; error_out_of_space when memory runs out.
int crt_init(std::int16_t r, bignum* moduli);
// result = the z in 0..m0*m1*...-1 with z = residues[i] mod moduli[i], each
// residue in 0..modulus-1. Traced.
void crt(bignum* residues, bignum result);
void chinese_done();  // releases what crt_init allocated

}  // namespace KORVEX_WORD_NAMESPACE
}  // namespace korvex

#endif  // KORVEX_H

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

#ifndef KORVEX_WORD_BITS
#error "KORVEX_WORD_BITS must be 16 or 32: link korvex::korvex16 or korvex::korvex32"
#endif

namespace korvex {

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
#else
#error "KORVEX_WORD_BITS must be 16 or 32"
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

// ---------------------------------------------------------------------------
// The library instance: every setting and all state of the library.
struct library_state {
    // routine trace and errors
    std::int16_t trace_depth;
    std::int16_t trace_stack[30];
    int trace_print;
    std::int16_t err_code;
    int soft_errors;

    // sizes and masks
    std::int16_t size_limit;
    mpword sign_bit, length_mask, part_mask;
    int den_shift;
    mpword digit_base;   // base whose digits one word holds; 0 = the full base
    mpword word_base;    // internal base; 0 = the full base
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

    // workspace numbers (scratch0, 5, 6 and 7 are double length)
    bignum scratch0, scratch1, scratch2, scratch3, scratch4, scratch5, scratch6, scratch7;
    bignum scratch8, scratch9, scratch10, scratch11, scratch12, scratch13, pi_cache;
    std::uint64_t* limb_scratch;  // 64-bit limb workspace of the full-base products and divisions

    // random generator
    std::uint32_t rng_table[37];
    std::int16_t rng_index;
    std::uint32_t rng_borrow;

    // Chinese remainder state
    std::int16_t chinese_count;
    bignum* chinese_moduli;
    bignum* chinese_inverses;
    bignum* chinese_digits;

    // Continued-fraction generators (their state lives from build's index-0
    // call to its last call). gen_sqrt expands the root of sqrt_r0^2 + sqrt_rest;
    // its caller sets both.
    std::int16_t sqrt_r0, sqrt_rest;
    std::int16_t sqrt_u, sqrt_u_prev, sqrt_v, sqrt_v_prev, sqrt_quotient, sqrt_index;
    // gen_ratio: Lehmer's method on scratch5 / scratch6; u and v are their
    // leading parts, A, B, K, D the cofactors of the batch under way.
    std::int16_t ratio_index, ratio_result;
    int ratio_batch, ratio_exact;
    std::int64_t ratio_u, ratio_v;
    std::int64_t ratio_a, ratio_b, ratio_k, ratio_d;
    // gen_double: the float being expanded (set by dconv).
    double gen_value;
    std::int16_t double_index, double_result;
};

extern library_state lib;

// ---------------------------------------------------------------------------
// Set-up, numbers and their untraced helpers
void korsys(std::int16_t digits, mpword base);
bignum korvar(std::int16_t initial);
void kordone();
void fixbase(mpword base);

int numwords(bignum x);
void numzero(bignum x);
void intset(std::int16_t n, bignum x);
void longset(std::int32_t n, bignum x);
int numsign(bignum x);
void setsign(std::int16_t s, bignum x);
int isflash(bignum x);

// Errors and the routine trace
void liberror(std::int16_t n);
void enter_routine(std::int16_t number);
void leave_routine();
void traceline();
void errputs(const char* text);

// Random generator
void rng_seed(std::uint32_t seed);
std::uint32_t rng_next();

// Addition, subtraction and small operands
void add(bignum x, bignum y, bignum z);
void subtract(bignum x, bignum y, bignum z);
void incr(bignum x, std::int16_t n, bignum z);
void decr(bignum x, std::int16_t n, bignum z);
void premult(bignum x, std::int16_t n, bignum z);
std::int16_t subdiv(bignum x, std::int16_t n, bignum z);
void shift(bignum x, std::int16_t n, bignum w);
int numcmp(bignum x, bignum y);
void numcopy(bignum x, bignum y);
void numneg(bignum x, bignum y);
void numabs(bignum x, bignum y);
void trimlen(bignum x);
std::int16_t numint(bignum x);
void addsub(bignum x, int d, bignum y, bignum z);
void magadd(bignum x, bignum y, bignum z);
void magsub(bignum x, bignum y, bignum z);
void wordmul(bignum x, mpword n, bignum z);
mpword worddiv(bignum x, mpword n, bignum z);

// Multiplication and division
void multiply(bignum x, bignum y, bignum z);
void divide(bignum x, bignum y, bignum z);
mpword normalise(bignum x, bignum y);
void mad(bignum x, bignum y, bignum z, bignum w, bignum q, bignum r);

// Flash packing and parts
void fpack(bignum numerator, bignum denominator, bignum f);
void ftop(bignum x, bignum y);
void fbottom(bignum x, bignum y);
bool ffits(bignum a, bignum b, std::int16_t limit);

// Flash arithmetic
void fadd(bignum x, bignum y, bignum z);
void fsub(bignum x, bignum y, bignum z);
void fmul(bignum x, bignum y, bignum z);
void fdiv(bignum x, bignum y, bignum z);
void fincr(bignum x, std::int16_t n, std::int16_t d, bignum y);
void fpmul(bignum x, std::int16_t n, std::int16_t d, bignum y);
void frecip(bignum x, bignum y);
std::int16_t fcomp(bignum x, bignum y);
void fconv(std::int16_t n, std::int16_t d, bignum f);
void ftrunc(bignum x, bignum y, bignum z);

// Rounding by continued fractions, and conversion to and from double.
// A generator hands out partial quotient i of a value (see build).
using generator = std::int16_t (*)(bignum p, std::int16_t i);
// The operation vector of flop: a selector of four 2-bit product codes and
// the multipliers m1..m4; z = (m1*T1 + m2*T2) / (m3*T3 + m4*T4).
void flop(bignum x, bignum y, const std::int16_t* op, bignum z);
void round(bignum a, bignum b, bignum z);
void build(bignum p, generator g);
std::int16_t gen_ratio(bignum p, std::int16_t i);
std::int16_t gen_double(bignum p, std::int16_t i);
std::int16_t gen_e(bignum p, std::int16_t i);
std::int16_t gen_tan1(bignum p, std::int16_t i);
std::int16_t gen_sqrt(bignum p, std::int16_t i);
void dconv(double d, bignum p);
double fdsize(bignum x);

// Elementary functions of flash numbers
void fpi(bignum p);
void fexp(bignum x, bignum y);
void flog(bignum x, bignum y);
void fpower(bignum x, std::int16_t n, bignum w);
int froot(bignum x, std::int16_t n, bignum w);
void fpowf(bignum x, bignum y, bignum z);
std::int16_t smallroot(std::int16_t a, std::int16_t b);
std::int16_t freduce(int kind, bignum x);
void ftan(bignum x, bignum y);
void fatan(bignum x, bignum y);
void fsin(bignum x, bignum y);
void fasin(bignum x, bignum y);
void fcos(bignum x, bignum y);
void facos(bignum x, bignum y);
void ftanh(bignum x, bignum y);
void fatanh(bignum x, bignum y);
void fsinh(bignum x, bignum y);
void fasinh(bignum x, bignum y);
void fcosh(bignum x, bignum y);
void facosh(bignum x, bignum y);

// Number bases and digits
void cbase(bignum x, mpword oldbase, bignum y);
void putdig(std::int16_t n, bignum x, std::int16_t i);
std::int16_t digitat(bignum x, std::int16_t i);
std::int16_t digitcount(bignum x);

// Numbers as text: streams and the caller's character buffers
std::int16_t innum(bignum x, std::FILE* stream);
std::int16_t otnum(bignum x, std::FILE* stream);
std::int16_t instr(bignum x, const char* text);
std::int16_t otstr(bignum x, char* text);
std::int16_t cinnum(bignum x, std::FILE* stream);
std::int16_t cotnum(bignum x, std::FILE* stream);
std::int16_t cinstr(bignum x, const char* text);
std::int16_t cotstr(bignum x, char* text);

// GCD and inverses
std::int16_t egcd(bignum x, bignum y, bignum z);
std::int16_t xgcd(bignum x, bignum y, bignum xd, bignum yd, bignum z);
mpword wordmulmod(mpword a, mpword b, mpword m);
mpword wordpowmod(mpword a, mpword n, mpword m);
mpword wordinvmod(mpword a, mpword m);
mpword wordsqrtmod(mpword a, mpword p);
std::int16_t smallgcd(std::int16_t a, std::int16_t b);

// Powers, roots and bits
std::int16_t log2(bignum x);
void exp2(std::int16_t n, bignum x);
void sftbit(bignum x, std::int16_t n, bignum z);
int bittest(bignum x, std::int16_t i);
void power(bignum x, std::int16_t n, bignum m, bignum w);
void powltr(std::int16_t a, bignum x, bignum m, bignum w);
void powmod(bignum x, bignum y, bignum m, bignum w);
int nroot(bignum x, std::int16_t n, bignum w);

// Primes
void gprime(std::int16_t maxp);
int isprime(bignum x);
void nxprime(bignum x, bignum y);

// Random numbers and the Chinese remainder theorem
void bigrand(bignum w, bignum x);
void bigdig(std::int16_t n, mpword b, bignum x);
int crt_init(std::int16_t r, bignum* moduli);
void crt(bignum* residues, bignum result);
void chinese_done();

}  // namespace korvex

#endif  // KORVEX_H

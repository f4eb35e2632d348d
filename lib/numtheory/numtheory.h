// Helpers shared by the number-theory routines.
#ifndef KORVEX_NUMTHEORY_H
#define KORVEX_NUMTHEORY_H

#include "../core/internal.h"

namespace korvex {

// True when the internal base is a power of two (the full base included), so
// that bits can be read straight from the words.
bool pow2_base();
// Parity of an integer in any internal base.
bool is_odd(bignum x);

// Modular multiplication in Montgomery form for an odd modulus in the full
// base: values are kept as a*R mod m with R = B^n, which turns every reduction
// into multiply-adds without division. Operands are arrays of exactly n words.
struct montgomery {
    const mpword* m;  // the modulus digits, least significant first
    int n;            // words of the modulus
    mpword inv;       // -1/m mod B
    mpword* work;     // 2n + 1 words of workspace
};

// Sets up the arithmetic for the digits of the odd modulus m, using `work`.
montgomery montgomery_setup(bignum m, mpword* work);
// r = a*b/R mod m, for a, b < m; r may be a or b.
void montgomery_mul(const montgomery& ctx, mpword* r, const mpword* a, const mpword* b);
// r = a/R mod m: leaves Montgomery form. r may be a.
void montgomery_reduce(const montgomery& ctx, mpword* r, const mpword* a);
// r = r*a mod m for a word a; the same in or out of Montgomery form.
void montgomery_mul_word(const montgomery& ctx, mpword* r, mpword a);

// t[0..n) = t[0..n] mod m[0..n), for an (n+1)-word t below B*m in the full base.
void reduce_by_one_word(mpword* t, const mpword* m, int n);

}  // namespace korvex

#endif

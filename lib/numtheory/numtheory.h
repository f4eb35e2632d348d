// Helpers shared by the number-theory routines.
#ifndef KORVEX_NUMTHEORY_H
#define KORVEX_NUMTHEORY_H

#include "../core/internal.h"
#include "../core/limbs.h"

namespace korvex::inline KORVEX_WORD_NAMESPACE {

// True when the internal base is a power of two (the full base included), so
// that bits can be read straight from the words.
bool pow2_base();
// Parity of an integer in any internal base.
bool is_odd(bignum x);

// Montgomery arithmetic modulo an odd full-base modulus m: values are kept as
// a*R mod m (R = 2^64 to the number of limbs of m), which turns each reduction
// into multiply-adds. It works in the library's limb workspace, so no product
// or division of the core may run while one is in use.
class montgomery {
public:
    static bool applies(bignum m);
    explicit montgomery(bignum m);
    montgomery(const montgomery&) = delete;
    montgomery& operator=(const montgomery&) = delete;

    // Two value registers of the modulus's size.
    limb* value(int i) const;
    // r = x, for 0 <= x < m.
    void load(limb* r, bignum x) const;
    // x = r, for r < m.
    void store(bignum x, const limb* r) const;
    // r = a*b/R mod m; r may be a or b, and a and b may be the same.
    void mul(limb* r, const limb* a, const limb* b) const;
    // r = r*a mod m for one limb a (the same in or out of Montgomery form).
    void mul_word(limb* r, limb a) const;
    // Turns x*B^n mod m (B the word base, n the words of m) into x*R mod m:
    // R is B^n times a power of two when the words do not fill the last limb.
    void lift(limb* r) const;
    // r = r/R mod m: takes r out of Montgomery form.
    void reduce(limb* r) const;

private:
    void redc(limb* r) const;

    int words_;  // words of the modulus
    int n_;      // limbs of the modulus
    limb* m_;
    limb* values_;
    limb* t_;       // a double-length product
    limb inverse_;  // -1/m mod 2^64
};

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

#endif

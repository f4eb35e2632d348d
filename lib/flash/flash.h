// Shared pieces of the flash arithmetic and its continued-fraction rounding.
//
// Workspace: the flash arithmetic, flop, round, build and the generators use
// scratch0 to scratch7 only, and never scratch8 to scratch13 or pi_cache. The
// elementary functions keep their values there across calls of these routines,
// so the rule is what lets them call any routine here.
#ifndef KORVEX_FLASH_H
#define KORVEX_FLASH_H

#include "../core/internal.h"
#include "../core/limbs.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

// The cofactors of a batch of partial quotients are signed words. A step is
// taken only while q * |D| stays below cofactor_bound, a quarter of the
// internal base rounded down to a power of two (16384 for the full 16-bit
// base, 2^30 for the full 32-bit base): the new cofactor B - q*D then fits the
// signed word, and |K| + |D| stays within about one word of the internal base,
// which is what the near-limit bound of build counts on.
using cofactor = mpsword;
inline mpdword cofactor_bound() { return mpdword{1} << (lib.word_bits - 2); }

inline mpword magnitude(cofactor c) { return static_cast<mpword>(c < 0 ? -static_cast<std::int64_t>(c) : c); }

// True when partial quotient q cannot join a batch whose cofactor D is d: it
// is a quotient the generator left in its number (q = size_limit), or the
// product q * |d| would leave the cofactors' range. With d = 1 it tells the
// quotients that are taken in a single step.
// q >= bound div |d| is tested as q |d| + |d| > bound, without a division;
// a q of the bound or more (where the product could wrap) is too big anyway.
// batch_limits reads the two bounds once, for a loop over many quotients,
// and keeps the smaller, which a q of either bound reaches. q is compared
// unsigned: a quotient of 2^63 or more, which a generator's unsigned
// quotient becomes as a negative q, is too big as well.
struct batch_limits {
    mpdword bound = cofactor_bound();
    std::uint64_t least_too_big =
        std::min(static_cast<std::uint64_t>(lib.size_limit), static_cast<std::uint64_t>(bound));

    bool too_big(std::int64_t q, mpdword d_magnitude) const {
        mpdword product = 0;
        return !joins(q, d_magnitude, product);
    }
    // Not too_big, with q * |d| in product for the new cofactor.
    bool joins(std::int64_t q, mpdword d_magnitude, mpdword& product) const {
        if (static_cast<std::uint64_t>(q) >= least_too_big) return false;
        product = static_cast<mpdword>(q) * d_magnitude;
        return product + d_magnitude <= bound;
    }
};
inline bool too_big_for_batch(std::int64_t q, cofactor d) { return batch_limits{}.too_big(q, magnitude(d)); }

// z = cx*x + cy*y for integers x, y and cofactors of a batch (below twice
// cofactor_bound in size), in one pass over the words; z may be x or y. The
// callers hold the trace; size_check bounds the result as for premult and add.
void combine(bignum x, cofactor cx, bignum y, cofactor cy, bignum z);

// x as m 2^exponent with 0.5 <= |m| < 1 (0 and 0 for zero): a double for
// any flash number, where fdsize gives up outside a double's range. Clears
// last_exact as fdsize does; uses scratch1; untraced.
double float_parts(bignum x, int& exponent);

// p = d 2^exponent: d rounded by dconv at the working precision, then scaled
// by the power of two exactly. spare is overwritten.
void dconv_scaled(double d, int exponent, bignum p, bignum spare);

// The short path of round: z = num/den (positive integers, in scratch5 and
// scratch6) in lowest terms with the given sign, when the walk of its
// continued fraction is sure to end exactly on it. Otherwise returns false
// with num/den holding the same value (reduced, when that was learnt) for the
// walk. Full base only; uses the limb workspace.
bool exact_quotient(bignum num, bignum den, bool negative, bignum z);

// A magnitude held in limbs: limbs[0..count), count trimmed (0 for zero).
struct limb_part {
    limb* limbs;
    int count;
};

// exact_quotient on magnitudes already in limbs (both non-zero, den not 1,
// num != den, neither in limb arrays 0 to 3, 6 or 7). On false, num and den
// hold the same value, reduced when the common factor was learnt, possibly
// moved to limb arrays 6 and 7.
bool exact_limbs(limb_part& num, limb_part& den, bool negative, bignum z);

// z = num/den (non-zero magnitudes) packed as fpack packs a numerator and a
// denominator (1 as a numerator takes no words; a denominator of 1 leaves an
// integer), with the sign; z's words above the new ones are cleared. The
// caller has made fpack's checks.
void pack_limbs(const limb_part& num, const limb_part& den, bool negative, bignum z);

// The walk of round: z = scratch5/scratch6 (positive integers, which it
// consumes) by its continued fraction, with the sign. The caller holds round's
// trace.
void walk_quotient(bool negative, bignum z);

// The same walk of num/den (magnitudes in limbs, outside limb arrays 0 to 3),
// where the limb walk applies: the full base, no trace printed, z not a
// workspace number. scratch5 and scratch6 are left alone.
void walk_limbs(const limb_part& num, const limb_part& den, bool negative, bignum z);

// True when z is one of the workspace numbers the flash routines use (the
// limb paths, which keep their state elsewhere, leave such a z to the others).
inline bool is_workspace(bignum z) {
    for (bignum w : {internals.scratch0, internals.scratch1, internals.scratch2, internals.scratch3, internals.scratch4,
                     internals.scratch5, internals.scratch6, internals.scratch7})
        if (z == w) return true;
    return false;
}

// round's walk on limbs for the full base: z = scratch5/scratch6 (positive
// integers) by its continued fraction, as build(z, gen_ratio) gives it, the
// sign left to the caller. Returns false, having changed nothing, when it does
// not apply. The caller holds round's trace.
bool limb_walk(bignum z);
// limb_walk of num/den, for walk_limbs.
void limb_walk(const limb_part& num, const limb_part& den, bignum z);

// flop on limbs for the full base; returns false, having changed nothing, when
// it does not apply (the general flop then runs). The caller holds the trace.
bool limb_flop(bignum x, bignum y, const std::int16_t* op, bignum z);

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

#endif

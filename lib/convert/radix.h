// Conversion between the full base and a smaller word base on 64-bit limbs.
#ifndef KORVEX_CONVERT_RADIX_H
#define KORVEX_CONVERT_RADIX_H

#include "../core/internal.h"
#include "../core/limbs.h"

namespace korvex::inline KORVEX_WORD_NAMESPACE {

// Both conversions need the limb kernels; without them cbase keeps its word
// arithmetic.
inline constexpr bool radix_limbs_available = limbs_available;

// to = the `count` words at `from`, digits of the word base oldbase (not the
// full base), re-expressed in the full base. Returns false, leaving `to`
// unchanged, when the result takes more than `limit` words.
bool radix_to_full(const mpword* from, int count, mpword oldbase, bignum to, int limit);

// to = the `count` full-base words at `from` re-expressed in the current word
// base (not the full base). Returns false when the result takes more than
// `limit` words; `to` then holds its low `limit` words.
bool full_to_radix(const mpword* from, int count, bignum to, int limit);

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

#endif

// Full-base numbers seen as 64-bit limbs. In the full base a number's digit
// words are, byte for byte, a little-endian binary integer, so products and
// long division can run on 64-bit limbs with a 128-bit accumulator: two (or
// four) words per machine multiply instead of one. Non-full bases keep the
// word kernels of internal.h.
#ifndef KORVEX_LIMBS_H
#define KORVEX_LIMBS_H

#include <korvex.h>

#include <bit>
#include <cstdint>

namespace korvex {

#if defined(__SIZEOF_INT128__)
inline constexpr bool limbs_available = std::endian::native == std::endian::little;
#else
inline constexpr bool limbs_available = false;
#endif

// Number of limbs that hold `words` digit words.
inline int limbs_for_words(int words) {
    return (words * static_cast<int>(sizeof(mpword)) + 7) / 8;
}

// Limb workspace needed for numbers of up to `max_words` digit words (double
// length included): allocated once by korsys.
int limb_workspace_size(int max_words);

// A spare area of the limb workspace, room for a double-length number's words,
// which the routines here leave alone.
void* limb_spare();

// z = x * y for full-base digit arrays (x of n words, y of m words, z of n + m
// words); x and y may be the same array (squaring). z must not overlap them.
void limb_multiply(mpword* z, const mpword* x, int n, const mpword* y, int m);

// Long division of the digit array u (n words) by v (m >= 2 words, top word
// non-zero). The quotient, which the caller knows to fit q_words words, goes
// to q unless q is null, without leading zero words; returns its length. u is
// left holding the remainder in its low m words and zeros above; v is not
// changed.
int limb_divide(mpword* u, int n, const mpword* v, int m, mpword* q, int q_words);

}  // namespace korvex

#endif

// Subtract-with-borrow generator on 32-bit words, lags 37 and 24, refilled a
// block of 37 values at a time.
#include "../core/internal.h"

namespace korvex::inline KORVEX_WORD_NAMESPACE {

void rng_seed(std::uint32_t seed) {
    internals.rng_borrow = 0;
    internals.rng_index = 0;
    internals.rng_table[0] = seed;
    // Fibonacci-like fill; 14 is invertible mod 37, so each slot 1..36 is hit once.
    std::uint32_t a = seed, b = 1;
    for (int i = 1; i <= 36; ++i) {
        internals.rng_table[(14 * i) % 37] = b;
        const std::uint32_t next = a - b;
        a = b;
        b = next;
    }
    for (int i = 0; i < 1000; ++i) rng_next();
}

std::uint32_t rng_next() {
    if (++internals.rng_index < 37) return internals.rng_table[internals.rng_index];
    internals.rng_index = 0;
    for (int i = 0; i < 37; ++i) {
        const int j = (i + 13) % 37;
        const std::uint32_t m = internals.rng_table[j];
        const std::uint32_t t = m - internals.rng_table[i] - internals.rng_borrow;
        if (t < m) internals.rng_borrow = 0;
        if (t > m) internals.rng_borrow = 1;
        internals.rng_table[i] = t;
    }
    return internals.rng_table[0];
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

// Benchmark operands: the library started for a size, and random numbers held
// both as library numbers and as GMP integers.
#ifndef KORVEX_BENCH_OPERANDS_H
#define KORVEX_BENCH_OPERANDS_H

#include <korvex.h>

#include <gmp.h>

#include <cstdint>
#include <random>

namespace korvex_bench {

// Starts the library in the full base with numbers of capacity_bits bits.
inline void start(int capacity_bits) {
    if (korvex::lib.lib_active) korvex::kordone();
    korvex::korsys(static_cast<std::int16_t>(-(capacity_bits / 8)), 0);
}

// A random number of exactly `bits` bits (a multiple of the word size) in both
// representations; odd when asked.
inline void random_pair(std::mt19937_64& rng, int bits, bool odd, korvex::bignum x, mpz_t gx) {
    using korvex::mpword;
    const int words = bits / korvex::word_size_bits;
    for (int i = 1; i <= words; ++i) x[i] = static_cast<mpword>(rng());
    x[words] |= static_cast<mpword>(mpword{1} << (korvex::word_size_bits - 1));
    if (odd) x[1] |= 1;
    x[0] = static_cast<mpword>(words);
    mpz_import(gx, static_cast<std::size_t>(words), -1, sizeof(mpword), 0, 0, x + 1);
}

}  // namespace korvex_bench

#endif

// Benchmark operands: the library started for a size, and random numbers held
// both as library numbers and as GMP integers.
#ifndef KORVEX_BENCH_OPERANDS_H
#define KORVEX_BENCH_OPERANDS_H

#include <korvex.h>

#include <gmp.h>

#include <cstdint>
#include <cstdlib>
#include <random>

namespace korvex_bench {

// Starts the library in the full base with numbers of capacity_bits bits.
inline void start(int capacity_bits) {
    if (korvex::lib.lib_active) korvex::kordone();
    korvex::korsys(static_cast<std::int16_t>(-(capacity_bits / 8)), 0);
}

// Starts the library on construction: the first member of a set of operands,
// so that the numbers after it can be made.
struct session {
    explicit session(int capacity_bits) { start(capacity_bits); }
};

// A library number that frees itself, so that a benchmark can keep many in a
// vector; the library must be started first.
struct korvex_number {
    korvex_number() = default;
    korvex_number(const korvex_number&) = delete;
    korvex_number& operator=(const korvex_number&) = delete;
    ~korvex_number() { std::free(value); }
    korvex::bignum value = korvex::korvar(0);
};

// A GMP value (mpz_t or mpq_t) that initialises and clears itself.
template <class Value, auto init, auto clear>
struct gmp_value {
    gmp_value() { init(value); }
    gmp_value(const gmp_value&) = delete;
    gmp_value& operator=(const gmp_value&) = delete;
    ~gmp_value() { clear(value); }
    Value value;
};
using gmp_integer = gmp_value<mpz_t, mpz_init, mpz_clear>;
using gmp_rational = gmp_value<mpq_t, mpq_init, mpq_clear>;

// The index after i in a cycle of count operands. Benchmarks cycle through
// many operands, as real work does: one repeated lets the branch predictor
// learn its data by heart, which flatters branchy code.
inline int next_in_cycle(int i, int count) { return i + 1 == count ? 0 : i + 1; }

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

// State of the quadratic sieve, shared by its files: the factor base, the
// current polynomial, the sieve block, and the relations gathered so far.
#ifndef FACTOR_QS_STATE_H
#define FACTOR_QS_STATE_H

#include "factor.h"

#include <array>
#include <cstdint>

inline constexpr int qs_max_primes = 240;             // factor-base primes (columns 1..240)
inline constexpr int qs_columns = qs_max_primes + 1;  // column 0 is the sign
inline constexpr int qs_row_words = 16;               // 16 parity bits a word
inline constexpr int qs_max_partials = 80;
inline constexpr int qs_hash_slots = 161;
inline constexpr int qs_block = 10000;          // sieve positions a block
inline constexpr int qs_pattern_limit = 30030;  // longest period of a small-prime pattern

using qs_row = std::array<std::uint16_t, qs_row_words>;

// The sieve bytes of a group of small primes, fb_primes[first .. last], repeat
// with their product as period: they are sieved once a polynomial into such
// a pattern, long enough that a block can be taken from it at any phase.
struct qs_pattern {
    std::array<std::uint8_t, qs_pattern_limit + qs_block> bytes;
    int first, last, period;
    int phase;  // where the coming block starts in it
};

struct qs_state {
    // Numbers: the number split, the multiple sieved, the polynomial, the
    // candidate and the relation being processed.
    korvex_apps::owned_number nn, kn, rt, d, a, b, dinv, yx, qv, y, z, t;
    std::array<korvex_apps::owned_number, qs_columns> full_y, full_z;
    std::array<korvex_apps::owned_number, qs_max_partials + 1> part_y, part_z;

    // Factor base: entry 0 stands for the sign (-1), entry 1 is 2.
    std::array<std::int16_t, qs_columns> fb_primes;
    std::array<korvex::mpword, qs_columns> fb_sqrt, fb_root1, fb_root2;
    std::array<std::uint8_t, qs_columns> fb_logp;
    std::array<std::uint32_t, qs_columns> fb_m_mod;  // M mod p: the sieve starts at x = -M
    int nfb;
    int multiplier;

    // Current polynomial in native form: D < 2^31, so B < A = D^2 fits 64 bits.
    std::uint32_t d_word;
    std::uint64_t b_word;

    // Sieve position of each root: for the primes sieved a block at a time,
    // the next one in the coming block; for the pattern primes, the first
    // one from x = -M.
    std::array<std::uint32_t, qs_columns> next1, next2;
    alignas(8) std::array<std::uint8_t, qs_block> sieve_buf;
    int threshold;

    // The smallest primes in three patterns, which together start every
    // block; the primes from fb_primes[sieved_from] on are sieved a block at
    // a time.
    std::array<qs_pattern, 3> patterns;
    int sieved_from;

    // The relation being processed and the stored ones.
    std::array<std::int16_t, qs_columns> rel_exp;
    std::array<std::int16_t, qs_columns> pivot_of;
    std::array<qs_row, qs_columns> full_bits;
    std::array<qs_row, qs_max_partials + 1> part_bits;
    std::array<std::int16_t, qs_max_partials + 1> part_lp;
    std::array<std::int16_t, qs_hash_slots> part_hash;
    int hash_size, hash_step;
    int nfull, npart;
    std::int16_t lp;
    bool partial;
};

extern qs_state qs;

// x mod m for a non-negative number x, read word by word.
korvex::mpword qs_word_mod(korvex::bignum x, korvex::mpword m);

// What isprime decides for d with one round (prime_rounds = 1), found in
// words: trial division by the small-prime table (d is prime when it is a
// table prime, or below p (p + 1) for the table prime p reached), then a
// strong probable-prime round to the base small_primes[1].
bool qs_passes_one_round(std::uint32_t d);
// Sets the D from which the polynomial search starts, for a sieve interval of
// -m .. m-1.
void qs_start_polynomials(std::int32_t m);
// Moves to the next polynomial and sets the sieve positions of its roots for
// the first block, at x = -M.
void qs_new_polynomial();
// Sieves the next block of qs_block positions.
void qs_sieve_block();
// First position at or after `from` whose sieve value reaches the threshold,
// or qs_block when there is none.
int qs_next_candidate(int from);

// Allocates the numbers and tables, chooses the multiplier and the factor base.
// The numbers of an earlier run are released; qsieve releases its own when
// it has split the number.
void qsalloc(std::int16_t digits);
// Chooses the multiplier k, leaves kN and its square root set, fills fb_primes;
// returns the number of odd primes plus one (the index of the last prime).
std::int16_t qsfactorbase(std::int16_t digits);
// Factors the candidate's |Q(x)| in qv over the factor base (exponents into
// rel_exp): 1 for a full relation or a partial one with an acceptable large prime.
int qstrial(std::int32_t x, korvex::bignum qv);
// Sets the square roots of kN and the logarithms of the factor base, the
// threshold and the partial-relation hash for a sieve interval of -m .. m-1.
void qs_init_tables(std::int32_t m);
// Factors the candidate at x over the factor base and hands a relation on to
// qsrelation; 1 when it gives a useful congruence of squares (Y + Z in t).
int qs_candidate(std::int32_t x);
// Stores or combines the relation in rel_exp and yx; 1 when it completes a
// dependency Y^2 = Z^2 (mod nn) with Y != +-Z, leaving Y + Z in t.
int qsrelation();

#endif

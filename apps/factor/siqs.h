// The self-initialising quadratic sieve for the numbers the small sieve cannot
// take: a factor base of thousands of primes sized for the number, polynomials
// A x^2 + 2 B x + C with A a product of factor-base primes and the 2^(s-1) B
// of each A visited in Gray-code order, relations with one large prime, and
// linear algebra on bit-packed rows once enough relations are in.
//
// A relation records (A x + B)^2 = A Q(x) (mod N): the value A x + B and the
// factor-base primes (with repetition) of A Q(x), column 0 standing for -1.
#ifndef FACTOR_SIQS_H
#define FACTOR_SIQS_H

#include "factor.h"

#include <array>
#include <cstdint>
#include <vector>

// Sieve positions a block: one block sits in the first-level data cache.
inline constexpr int siqs_block = 32768;
// Most primes in the product A.
inline constexpr int siqs_max_a_primes = 20;

// Sizes chosen for a number of a given size.
struct siqs_params {
    int fb_size;       // factor-base primes wanted
    int blocks;        // sieve blocks on each side of 0
    int lp_mult;       // large primes up to lp_mult times the largest factor-base prime
    int slack_bits;    // how far below log2 |Q(x)| a sieve value may stay and be tried
};

// Parameters for a number of `bits` bits (interpolated in a table).
siqs_params siqs_params_for(int bits);

// One relation: y = |A x + B| and the factor-base indices of A Q(x), with
// repetition; lp is its large prime, or 1.
struct siqs_relation {
    std::array<korvex::mpword, 9> y;  // a number in the library's layout
    std::vector<std::uint32_t> factors;
    std::uint32_t lp;
};

struct siqs_state {
    korvex::bignum n;     // the number split
    int k;                // multiplier
    siqs_params par;

    // Factor base: prime[0] = 1 stands for -1; then the primes p with kN a
    // square mod p, 2 first. sqrt_kn[i] = a root of kN mod p; logp[i] its
    // rounded log2; ainv[i] = 1/A mod p for the current A.
    std::vector<std::uint32_t> prime, sqrt_kn, ainv;
    std::vector<std::uint8_t> logp;
    // 1/p mod 2^32 and (2^32 - 1) div p: a word d is a multiple of odd p
    // exactly when d * pinv mod 2^32 <= plimit.
    std::vector<std::uint32_t> pinv, plimit;
    int fb;            // number of entries (column count with the sign)
    int sieve_from;    // first index sieved: the smaller primes are only tried
    std::uint32_t lp_bound;

    // Current A: its primes (factor-base indices) and B_l, and the running B.
    int s;
    std::array<int, siqs_max_a_primes> a_index;
    korvex::bignum a, b, c, kq;  // kq = floor(kN / A), for C = (B^2 - kN) / A
    std::array<korvex::bignum, siqs_max_a_primes> bl;
    // 2 B_l / A mod p for each l and prime, row l at bainv[l * fb].
    std::vector<std::uint32_t> bainv;
    std::vector<std::uint32_t> root1, root2;  // x = root (mod p) makes p divide Q(x)
    std::vector<std::uint32_t> m_mod;         // M mod p: positions count from x = -M
    std::vector<std::uint8_t> skip;           // primes not sieved for this A (they divide A or k)
    std::int32_t m;                          // half-width of the interval, -M <= x < M
    int threshold;

    // Positions of the next hit of each root in the coming block.
    std::vector<std::uint32_t> next1, next2;
    // The first of them in the interval, positions counted from x = -M.
    std::vector<std::uint32_t> start1, start2;
    std::vector<std::uint8_t> sieve;

    // Relations: fulls and partials; cycles are fulls and pairs of partials
    // that share a large prime.
    std::vector<siqs_relation> rels;
    std::vector<std::array<std::uint32_t, 2>> cycles;  // second = UINT32_MAX for a full
    std::vector<std::uint32_t> lp_first;  // hash of large prime -> first relation + 1
    std::uint32_t max_relations;

    korvex::bignum t, u, v, w;  // scratch numbers
};

extern siqs_state sq;

// Chooses the multiplier and builds the factor base for sq.n; sizes every table.
void siqs_setup();
// Chooses the next A and its B_l; sets the roots for its first B.
void siqs_new_a();
// Moves from B number i to number i + 1 (Gray code) and updates the roots.
void siqs_next_b(unsigned i);
// Sieves the interval for the current polynomial and keeps the relations it finds.
void siqs_sieve_polynomial();
// Null-space vectors of the cycles' parity matrix: each a set of cycle indices.
std::vector<std::vector<std::uint32_t>> siqs_dependencies();
// Exact modular x mod p of a non-negative number.
std::uint32_t siqs_mod(korvex::bignum x, std::uint32_t p);

#endif

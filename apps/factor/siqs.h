// The self-initialising quadratic sieve for the numbers the small sieve cannot
// take: a factor base of thousands of primes sized for the number, polynomials
// A x^2 + 2 B x + C with A a product of factor-base primes and the 2^(s-1) B
// of each A visited in Gray-code order, relations with one or two large
// primes combined into cycles, and linear algebra on bit-packed rows once
// enough cycles are in.
//
// A relation records (A x + B)^2 = A Q(x) (mod N): the value A x + B, the
// factor-base primes (with repetition) of A Q(x), column 0 standing for -1,
// and the large primes that make up the rest.
#ifndef FACTOR_SIQS_H
#define FACTOR_SIQS_H

#include "factor.h"

#include <array>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

// Sieve positions a block: one block sits in the first-level data cache.
inline constexpr int siqs_block = 32768;
// Most primes in the product A.
inline constexpr int siqs_max_a_primes = 20;

// Sizes chosen for a number of a given size.
struct siqs_params {
    int fb_size;     // factor-base primes wanted
    int blocks;      // sieve blocks on each side of 0
    int lp_mult;     // large primes up to lp_mult times the largest factor-base prime
    int slack_bits;  // how far below log2 |Q(x)| a sieve value may stay and be tried
    bool two_large;  // whether a cofactor may be the product of two large primes
};

// Parameters for a number of `bits` bits (interpolated in a table).
siqs_params siqs_params_for(int bits);

// One relation: y = |A x + B|, the factor-base indices of A Q(x) with
// repetition, and its large primes, smaller first, 1 standing for none.
struct siqs_relation {
    std::array<korvex::mpword, 9> y;  // a number in the library's layout
    std::vector<std::uint32_t> factors;
    std::array<std::uint32_t, 2> lp;
};

struct siqs_state {
    korvex_apps::owned_number n;  // the number split
    int k;                        // multiplier
    siqs_params par;

    // Factor base: prime[0] = 1 stands for -1; then the primes p with kN a
    // square mod p, 2 first. sqrt_kn[i] = a root of kN mod p; logp[i] its
    // rounded log2; ainv[i] = 1/A mod p for the current A.
    std::vector<std::uint32_t> prime, sqrt_kn, ainv;
    std::vector<std::uint8_t> logp;
    // 1/p mod 2^32 and (2^32 - 1) div p: a word d is a multiple of odd p
    // exactly when d * pinv mod 2^32 <= plimit.
    std::vector<std::uint32_t> pinv, plimit;
    int fb;          // number of entries (column count with the sign)
    int sieve_from;  // first index sieved: the smaller primes are only tried
    std::uint32_t lp_bound;
    std::uint64_t dlp_bound;  // cofactors below it may split into two large primes

    // Current A: its primes (factor-base indices) and B_l, and the running B.
    int s;
    std::array<int, siqs_max_a_primes> a_index;
    std::set<std::vector<int>> used_a;      // the prime sets of the A values so far
    korvex_apps::owned_number a, b, c, kq;  // kq = floor(kN / A), for C = (B^2 - kN) / A
    std::array<korvex_apps::owned_number, siqs_max_a_primes> bl;
    // 2 B_l / A mod p for each l and prime, row l at bainv[l * fb].
    std::vector<std::uint32_t> bainv;
    std::vector<std::uint32_t> root1, root2;  // x = root (mod p) makes p divide Q(x)
    std::vector<std::uint32_t> m_mod;         // M mod p: positions count from x = -M
    std::vector<std::uint8_t> skip;           // primes not sieved for this A (they divide A or k)
    std::int32_t m;                           // half-width of the interval, -M <= x < M
    int threshold;

    // Positions of the next hit of each root in the coming block.
    std::vector<std::uint32_t> next1, next2;
    // The first of them in the interval, positions counted from x = -M.
    std::vector<std::uint32_t> start1, start2;
    std::vector<std::uint8_t> sieve;

    // Relations, and the cycles made of them: sets of relations whose large
    // primes all occur an even number of times (a full relation by itself).
    std::vector<siqs_relation> rels;
    std::vector<std::vector<std::uint32_t>> cycles;
    std::uint32_t max_relations;
    // The graph of the large primes: the vertex of each prime, and for each
    // vertex its parent in the kept forest (with the relation of that edge),
    // its union-find component, and a mark for path searches.
    std::unordered_map<std::uint32_t, std::uint32_t> vertex;
    std::vector<std::uint32_t> parent, parent_rel, component, mark;
    std::uint32_t mark_stamp;

    korvex_apps::owned_number t, u, v, w;  // scratch numbers
};

extern siqs_state sq;

// Chooses the multiplier and builds the factor base for sq.n with the given
// sizes (siqs_params_for the number's size); sizes every table and makes the
// numbers (releasing those of an earlier run).
void siqs_setup(const siqs_params& par);
// Chooses the next A and its B_l; sets the roots for its first B.
void siqs_new_a();
// Moves from B number i to number i + 1 (Gray code) and updates the roots.
void siqs_next_b(unsigned i);
// Sieves the interval for the current polynomial and keeps the relations it finds.
void siqs_sieve_polynomial();
// Keeps a relation and adds the cycle it closes, if any.
void siqs_keep_relation(siqs_relation&& rel);
// Null-space vectors of the cycles' parity matrix: each a set of cycle indices.
std::vector<std::vector<std::uint32_t>> siqs_dependencies();
// Whether n is prime, for any n below 2^64.
bool is_prime64(std::uint64_t n);
// A proper factor of the odd composite n by Brent's rho method, or 0 when
// the search gives up.
std::uint64_t rho64(std::uint64_t n);
// Exact modular x mod p of a non-negative number.
std::uint32_t siqs_mod(korvex::bignum x, std::uint32_t p);

#endif

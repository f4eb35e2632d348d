// Sieving one polynomial of the self-initialising sieve block by block, and
// turning the positions that pass the threshold into relations: each is
// divided over the factor base, and kept when what is left is 1, a prime
// below the large-prime bound, or (for the larger numbers) a product of two
// such primes.
#include "siqs.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace korvex;

namespace {

// The large primes of the cofactor v (at most two words) left by the factor
// base: none for 1, one below the large-prime bound, or two such whose
// product is below the double bound. False when the cofactor does not fit.
bool large_primes(bignum v, std::array<std::uint32_t, 2>& lp) {
    const std::uint64_t r = numwords(v) == 2 ? (std::uint64_t{v[2]} << 32 | v[1]) : v[1];
    lp = {1, 1};
    if (r < sq.lp_bound) {
        lp[1] = static_cast<std::uint32_t>(r);
        return true;
    }
    // Below the square of the largest factor-base prime a cofactor is prime.
    const std::uint64_t pmax = sq.prime[sq.fb - 1];
    if (!sq.par.two_large || r >= sq.dlp_bound || r < pmax * pmax || is_prime64(r)) return false;
    const std::uint64_t f = rho64(r);
    if (f == 0) return false;
    const std::uint64_t g = r / f;
    if (f >= sq.lp_bound || g >= sq.lp_bound) return false;
    lp = {static_cast<std::uint32_t>(std::min(f, g)), static_cast<std::uint32_t>(std::max(f, g))};
    return true;
}

// Divides v by prime index i as often as it goes, noting each time.
void divide_out_prime(bignum v, int i, std::vector<std::uint32_t>& factors) {
    const std::uint32_t p = sq.prime[i];
    while (siqs_mod(v, p) == 0) {
        worddiv(v, p, v);
        factors.push_back(static_cast<std::uint32_t>(i));
    }
}

// Tries the position x = pos - M: Q(x) = (A x + 2B) x + C over the factor base.
void try_candidate(std::uint32_t pos) {
    const std::int32_t x = static_cast<std::int32_t>(pos) - sq.m;
    longset(x, sq.t);
    multiply(sq.a, sq.t, sq.u);
    add(sq.u, sq.b, sq.u);  // A x + B, the relation's y
    add(sq.u, sq.b, sq.v);
    multiply(sq.v, sq.t, sq.v);
    add(sq.v, sq.c, sq.v);
    if (numwords(sq.v) == 0) return;

    siqs_relation rel;
    rel.factors.reserve(40);
    if (numsign(sq.v) < 0) {
        rel.factors.push_back(0);
        numabs(sq.v, sq.v);
    }
    for (int l = 0; l < sq.s; ++l) rel.factors.push_back(static_cast<std::uint32_t>(sq.a_index[l]));
    for (int i = 1; i < sq.fb; ++i) {
        if (i >= sq.sieve_from && !sq.skip[i]) {
            // p divides pos - start exactly when the product by 1/p mod 2^32
            // stays below 2^32 / p.
            const std::uint32_t p = sq.prime[i], inv = sq.pinv[i], lim = sq.plimit[i];
            if ((pos + p - sq.start1[i]) * inv > lim && (pos + p - sq.start2[i]) * inv > lim) continue;
        }
        divide_out_prime(sq.v, i, rel.factors);
    }
    if (numwords(sq.v) > 2 || !large_primes(sq.v, rel.lp)) return;
    numabs(sq.u, sq.u);
    std::memcpy(rel.y.data(), sq.u, sizeof(mpword) * (numwords(sq.u) + 1));
    siqs_keep_relation(std::move(rel));
}

// Adds the logarithms of the sieved primes into the block; next1 and next2
// hold each root's first position in it and are left at the next block's.
// While both roots still fall in the block they are stepped together, which
// halves the loop tests of the many small primes.
void sieve_block() {
    std::uint8_t* s = sq.sieve.data();
    for (int i = sq.sieve_from; i < sq.fb; ++i) {
        if (sq.skip[i]) continue;
        const std::uint32_t p = sq.prime[i];
        const std::uint8_t lg = sq.logp[i];
        std::uint32_t lo = sq.next1[i], hi = sq.next2[i];
        if (lo > hi) std::swap(lo, hi);
        for (; hi < siqs_block; lo += p, hi += p) {
            s[lo] += lg;
            s[hi] += lg;
        }
        if (lo < siqs_block) {
            s[lo] += lg;
            lo += p;
        }
        sq.next1[i] = lo - siqs_block;
        sq.next2[i] = hi - siqs_block;
    }
}

}  // namespace

void siqs_sieve_polynomial() {
    for (int i = sq.sieve_from; i < sq.fb; ++i) {
        if (sq.skip[i]) continue;
        const std::uint32_t p = sq.prime[i];
        std::uint32_t s1 = sq.root1[i] + sq.m_mod[i], s2 = sq.root2[i] + sq.m_mod[i];
        if (s1 >= p) s1 -= p;
        if (s2 >= p) s2 -= p;
        sq.start1[i] = sq.next1[i] = s1;
        sq.start2[i] = sq.next2[i] = s2;
    }
    // Each byte starts so that it reaches 128 exactly when its sum reaches
    // the threshold: the scan then tests the top bits eight bytes at a time.
    const std::uint8_t start = static_cast<std::uint8_t>(128 - sq.threshold);
    for (int blk = 0; blk < 2 * sq.par.blocks; ++blk) {
        std::memset(sq.sieve.data(), start, siqs_block);
        sieve_block();
        const std::uint32_t base = static_cast<std::uint32_t>(blk) * siqs_block;
        for (int j = 0; j < siqs_block; j += 8) {
            std::uint64_t word;
            std::memcpy(&word, sq.sieve.data() + j, 8);
            if ((word & 0x8080808080808080ull) == 0) continue;
            for (int b = 0; b < 8; ++b) {
                if (sq.sieve[j + b] < 128) continue;
                try_candidate(base + j + b);
            }
        }
    }
}

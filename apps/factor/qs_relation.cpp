// Relations of the quadratic sieve: factoring a candidate over the factor base
// and the incremental elimination over GF(2) that turns relations into
// congruences of squares.
#include "qs_state.h"

#include <cstdio>
#include <limits>

using namespace korvex;

namespace {

// The value of a non-negative x, or the largest 64-bit value if it needs more.
std::uint64_t capped_value(bignum x) {
    const int n = numwords(x);
    if (n > 2) return std::numeric_limits<std::uint64_t>::max();
    std::uint64_t v = 0;
    for (int i = n; i >= 1; --i) v = (v << 32) | x[i];
    return v;
}

int row_bit(const qs_row& row, int c) { return (row[c / 16] >> (c % 16)) & 1; }

void set_parities(qs_row& row) {
    row.fill(0);
    for (int c = 0; c <= qs.nfb; ++c)
        if (qs.rel_exp[c] & 1) row[c / 16] = static_cast<std::uint16_t>(row[c / 16] | (1u << (c % 16)));
}

// x = x * y mod nn.
void mul_mod_nn(bignum x, bignum y) { mad(x, y, x, qs.nn, qs.nn, x); }

// t = p^e, without a modulus.
void prime_power(int c, int e) {
    intset(qs.fb_primes[c], qs.t);
    power(qs.t, static_cast<std::int16_t>(e), qs.t, qs.t);
}

// Slot of the large prime lp in the hash of partial relations: the slot that
// holds its row, or the empty slot where it would go.
int hash_slot(std::int16_t lp) {
    int h = lp % qs.hash_size;
    while (qs.part_hash[h] >= 0 && qs.part_lp[qs.part_hash[h]] != lp)
        h = (h + qs.hash_step - lp % qs.hash_step) % qs.hash_size;
    return h;
}

// Takes the square part of every exponent into z, leaving the parities.
void take_even_part() {
    for (int c = 1; c <= qs.nfb; ++c) {
        if (qs.rel_exp[c] < 2) continue;
        prime_power(c, qs.rel_exp[c] / 2);
        multiply(qs.z, qs.t, qs.z);
        qs.rel_exp[c] = static_cast<std::int16_t>(qs.rel_exp[c] % 2);
    }
}

// Multiplies in the partial relation of row r, which has the same large prime.
void combine_partial(int r) {
    mul_mod_nn(qs.y, qs.part_y[r]);
    mul_mod_nn(qs.z, qs.part_z[r]);
    for (int c = 0; c <= qs.nfb; ++c) {
        qs.rel_exp[c] = static_cast<std::int16_t>(qs.rel_exp[c] + row_bit(qs.part_bits[r], c));
        if (qs.rel_exp[c] < 2) continue;
        if (c > 0) {
            premult(qs.z, qs.fb_primes[c], qs.z);
            divide(qs.z, qs.nn, qs.nn);
        }
        qs.rel_exp[c] = 0;
    }
    premult(qs.z, qs.lp, qs.z);  // the large prime occurs squared
    divide(qs.z, qs.nn, qs.nn);
}

// Eliminates the relation against the stored pivots, highest column first;
// returns the column it becomes the pivot of, or -1 when it reduces to zero.
int eliminate() {
    for (int c = qs.nfb; c >= 0; --c) {
        if ((qs.rel_exp[c] & 1) == 0) continue;
        const int r = qs.pivot_of[c];
        if (r < 0) return c;
        mul_mod_nn(qs.y, qs.full_y[r]);
        mul_mod_nn(qs.z, qs.full_z[r]);
        for (int k = 0; k <= c; ++k)
            qs.rel_exp[k] = static_cast<std::int16_t>(qs.rel_exp[k] + row_bit(qs.full_bits[r], k));
    }
    return -1;
}

}  // namespace

int qstrial(std::int32_t x, bignum qv) {
    qs.partial = false;
    if (numwords(qv) == 0) return 0;  // Q(x) = 0 (mod kN): no relation, and no end to dividing
    const int largest = qs.fb_primes[qs.nfb];
    for (int c = 1; c <= qs.nfb; ++c) {
        const int p = qs.fb_primes[c];
        const mpword r = static_cast<mpword>((x % p + p) % p);
        if (r != qs.fb_root1[c] && r != qs.fb_root2[c]) continue;
        while (qs_word_mod(qv, static_cast<mpword>(p)) == 0) {
            ++qs.rel_exp[c];
            worddiv(qv, static_cast<mpword>(p), qv);
        }
        const std::uint64_t rest = capped_value(qv);
        if (rest == 1) return 1;
        if (rest / static_cast<std::uint64_t>(p) > static_cast<std::uint64_t>(p)) continue;
        // No factor-base prime up to p divides what is left, and it is below
        // p (p + 1): it is a prime, in the factor base or a large prime.
        if (rest >= static_cast<std::uint64_t>(lib.size_limit) || rest / largest > 2) return 0;
        const int s = static_cast<int>(rest);
        if (s <= largest) {
            for (int c2 = c; c2 <= qs.nfb; ++c2) {
                if (qs.fb_primes[c2] != s) continue;
                ++qs.rel_exp[c2];
                return 1;
            }
        }
        qs.lp = static_cast<std::int16_t>(s);
        qs.partial = true;
        return 1;
    }
    return 0;
}

int qsrelation() {
    int match = -1, slot = 0;
    if (qs.partial) {
        slot = hash_slot(qs.lp);
        match = qs.part_hash[slot];
        if (match < 0 && qs.npart >= qs_max_partials) return 0;
    }
    numcopy(qs.yx, qs.y);
    intset(1, qs.z);
    take_even_part();
    if (qs.partial && match < 0) {
        qs.part_hash[slot] = static_cast<std::int16_t>(qs.npart);
        qs.part_lp[qs.npart] = qs.lp;
        numcopy(qs.y, qs.part_y[qs.npart]);
        numcopy(qs.z, qs.part_z[qs.npart]);
        set_parities(qs.part_bits[qs.npart]);
        ++qs.npart;
        return 0;
    }
    if (qs.partial) {
        std::printf("\b\b\b\b\b*");
        combine_partial(match);
    } else {
        std::printf("\b\b\b\b\b ");
    }
    const int pivot = eliminate();
    for (int c = 1; c <= qs.nfb; ++c) {
        if (qs.rel_exp[c] < 2) continue;
        intset(qs.fb_primes[c], qs.t);
        power(qs.t, static_cast<std::int16_t>(qs.rel_exp[c] / 2), qs.nn, qs.t);
        mul_mod_nn(qs.z, qs.t);
    }
    if (pivot >= 0) {
        qs.pivot_of[pivot] = static_cast<std::int16_t>(qs.nfull);
        numcopy(qs.y, qs.full_y[qs.nfull]);
        numcopy(qs.z, qs.full_z[qs.nfull]);
        set_parities(qs.full_bits[qs.nfull]);
        ++qs.nfull;
        std::printf("%4d", qs.nfull);
        return 0;
    }
    std::printf("\ntrying...\n");
    // Reduced first: a relation that is a square by itself never met nn.
    divide(qs.y, qs.nn, qs.nn);
    divide(qs.z, qs.nn, qs.nn);
    add(qs.y, qs.z, qs.t);
    if (numcmp(qs.y, qs.z) == 0 || numcmp(qs.t, qs.nn) == 0) {
        std::printf("working... %4d", qs.nfull);
        return 0;
    }
    return 1;
}

// Factors the candidate at x over the factor base and hands a relation on.
// Returns 1 when it gives a useful congruence of squares (Y + Z in qs.t).
int qs_candidate(std::int32_t x) {
    longset(x, qs.t);
    multiply(qs.a, qs.t, qs.t);
    add(qs.t, qs.b, qs.t);  // T = A x + B
    mad(qs.t, qs.dinv, qs.dinv, qs.kn, qs.kn, qs.yx);
    if (numsign(qs.yx) < 0) add(qs.yx, qs.kn, qs.yx);
    mad(qs.yx, qs.yx, qs.yx, qs.kn, qs.kn, qs.qv);  // YX^2 = Q(x) (mod kN)
    numabs(qs.t, qs.t);
    const bool negative = numcmp(qs.t, qs.rt) <= 0;
    if (negative) subtract(qs.kn, qs.qv, qs.qv);
    qs.rel_exp[0] = negative ? 1 : 0;
    for (int c = 1; c <= qs.nfb; ++c) qs.rel_exp[c] = 0;
    return qstrial(x, qs.qv) && qsrelation();
}

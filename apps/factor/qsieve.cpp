// The quadratic sieve: polynomial after polynomial, block after block, until
// the relations give congruences of squares that split the number completely.
#include "qs_state.h"

#include <cstdio>
#include <cstdlib>

using namespace korvex;

namespace {

// Parts of the number still to be split, each standing for its value raised
// to `times` (a perfect power is split as its root).
constexpr int max_parts = 16;
struct parts_state {
    std::array<bignum, max_parts> value;
    std::array<int, max_parts> times;
    int count;
    bignum g, q, root;  // scratch numbers of the splitting
};
parts_state parts;

void allocate_parts() {
    for (auto& n : parts.value) n = korvar(0);
    parts.g = korvar(0);
    parts.q = korvar(0);
    parts.root = korvar(0);
    parts.count = 0;
}

// Replaces x by its root while it is a perfect power; returns the exponent
// taken out (1 when x is not a power).
int strip_powers(bignum x) {
    int times = 1;
    for (std::int16_t e = 2; e < log2(x);) {
        if (nroot(x, e, parts.root)) {
            numcopy(parts.root, x);
            times *= e;
        } else {
            ++e;
        }
    }
    return times;
}

// Takes a divisor x of the number, `times` over: prints it when it is a
// prime power, keeps it to be split further otherwise. x is used as scratch.
void settle(bignum x, int times) {
    times *= strip_powers(x);
    if (isprime(x)) {
        for (int i = 0; i < times; ++i) {
            std::printf("prime factor     ");
            cotnum(x, stdout);
        }
        return;
    }
    numcopy(x, parts.value[parts.count]);
    parts.times[parts.count] = times;
    ++parts.count;
}

// Splits every part that shares a proper factor with `sum` (Y + Z of a
// congruence of squares); returns whether any did.
bool split_parts(bignum sum) {
    bool split = false;
    for (int i = parts.count - 1; i >= 0; --i) {
        egcd(sum, parts.value[i], parts.g);
        if (numcmp(parts.g, parts.value[i]) == 0 || numwords(parts.g) == 0 ||
            (numwords(parts.g) == 1 && parts.g[1] == 1))
            continue;
        const int times = parts.times[i];
        numcopy(parts.value[i], parts.q);
        divide(parts.q, parts.g, parts.q);
        --parts.count;
        std::swap(parts.value[i], parts.value[parts.count]);
        parts.times[i] = parts.times[parts.count];
        settle(parts.g, times);
        settle(parts.q, times);
        split = true;
    }
    return split;
}

// Number of decimal digits of a positive x.
std::int16_t decimal_digits(bignum x) {
    numcopy(x, parts.q);
    std::int16_t count = 0;
    while (numwords(parts.q) != 0) {
        subdiv(parts.q, 10, parts.q);
        ++count;
    }
    return count;
}

// floor(log2 v) for v >= 1: the number of halvings until v reaches 1.
int floor_log2(std::uint32_t v) {
    int n = 0;
    while (v > 1) {
        v /= 2;
        ++n;
    }
    return n;
}

void init_sieve_tables(std::int32_t m) {
    qs.hash_size = qs_hash_slots;
    for (intset(static_cast<std::int16_t>(qs.hash_size), qs.t); !isprime(qs.t); decr(qs.t, 2, qs.t))
        qs.hash_size -= 2;
    qs.hash_step = qs.hash_size - 2;
    qs.part_hash.fill(-1);

    qs.fb_sqrt[0] = qs.fb_logp[0] = 0;
    for (int c = 1; c <= qs.nfb; ++c) {
        const mpword p = static_cast<mpword>(qs.fb_primes[c]);
        const mpword r = qs_word_mod(qs.kn, p);
        qs.fb_sqrt[c] = p == 2 ? r : wordsqrtmod(r, p);
        qs.fb_logp[c] = static_cast<std::uint8_t>(floor_log2(p));
    }
    // kN = 1 (mod 8) makes every value divisible by 8, kN = 5 by 4.
    const mpword r8 = qs_word_mod(qs.kn, 8);
    if (r8 == 5) qs.fb_logp[1] += 1;
    if (r8 == 1) qs.fb_logp[1] += 2;

    // Values up to about the square of the largest prime above the smooth
    // part reach the threshold; the sieve bytes are biased so the threshold
    // is the top bit, hence the clamp to 0..127.
    int thr = floor_log2(static_cast<std::uint32_t>(m)) + log2(qs.rt) - 2 * qs.fb_logp[qs.nfb];
    qs.threshold = thr < 0 ? 0 : thr > 127 ? 127 : thr;
    qs.nfull = qs.npart = 0;
}

// Factors the candidate at x over the factor base and hands a relation on.
// Returns 1 when it gives a useful congruence of squares (Y + Z in qs.t).
int try_candidate(std::int32_t x) {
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

}  // namespace

[[noreturn]] void qsieve(std::int16_t digits) {
    allocate_parts();
    // A power can never be split by congruences of squares: its root is
    // sieved instead, and each of its factors printed once per exponent.
    const int times = strip_powers(target);
    numcopy(target, parts.g);
    settle(parts.g, times);
    if (parts.count == 0) std::exit(0);
    if (times > 1) digits = decimal_digits(target);

    qsalloc(digits);
    const std::int32_t m = (50 * qs.nfb + qs_block - 1) / qs_block * qs_block;
    const int nblocks = m / qs_block;
    init_sieve_tables(m);
    qs_start_polynomials(m);
    std::printf("working...    0");
    for (;;) {
        qs_new_polynomial(-m);
        for (int blk = -nblocks; blk < nblocks; ++blk) {
            const std::int32_t base = blk * qs_block;
            qs_sieve_block();
            for (int j = qs_next_candidate(0); j < qs_block; j = qs_next_candidate(j + 1)) {
                if (!try_candidate(base + j)) continue;
                if (!split_parts(qs.t)) {
                    std::printf("working... %4d", qs.nfull);
                    continue;
                }
                if (parts.count == 0) std::exit(0);
                std::printf("working... %4d", qs.nfull);
            }
        }
    }
}

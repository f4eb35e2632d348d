// Set-up of the quadratic sieve: the Knuth-Schroeppel multiplier, the factor
// base, and the tables and numbers that live for the whole run.
#include "qs_state.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace korvex;

qs_state qs;

namespace {

// Multipliers tried, after an unused entry 0 and before a terminating 0.
constexpr std::int16_t multipliers[] = {0, 1, 2, 3, 5, 6, 7, 10, 11, 13, 14, 15, 17, 0};

// Factor-base primes to gather for a target of `digits` decimal digits.
int wanted_primes(int digits) {
    int mm = digits < 10 ? digits : digits <= 20 ? 25 : 30 * (digits - 20);
    return mm < qs_max_primes ? mm : qs_max_primes;
}

// Bound of the small-prime table: enough primes that about half of them, the
// quadratic residues, give the wanted count.
std::int16_t table_bound(int mm) {
    double dp = 2.0 * (mm + 25);
    if (dp < 20.0) dp = 20.0;
    return static_cast<std::int16_t>(std::trunc(dp * (std::log(dp * std::log(dp)) - 0.5)));
}

// Fills fb_primes with the primes p for which kN is a square mod p, up to mm
// of them; returns how many there are (counting 2) and adds to `score` the
// Knuth-Schroeppel weight of each.
int gather_primes(int mm, int k, double& score) {
    int n = 1;
    for (int j = 1; n < mm; ++j) {
        const int p = lib.small_primes[j];
        if (p == 0) break;
        const mpword r = qs_word_mod(qs.kn, static_cast<mpword>(p));
        if (wordpowmod(r, static_cast<mpword>((p - 1) / 2), static_cast<mpword>(p)) > 1) continue;
        qs.fb_primes[++n] = static_cast<std::int16_t>(p);
        const double lnp = std::log(static_cast<double>(p));
        score += k % p == 0 ? lnp / p : 2.0 * lnp / (p - 1);
    }
    return n;
}

// Knuth-Schroeppel score of kN: the expected log contribution of small primes
// to a sieve value, less the cost of the larger numbers a multiplier makes.
double base_score(int k) {
    double f = std::log(2.0) / 2.0;
    const mpword r = qs_word_mod(qs.kn, 8);
    if (r == 1) f *= 4.0;
    if (r == 5) f *= 2.0;
    return f - std::log(static_cast<double>(k)) / 2.0;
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

}  // namespace

mpword qs_word_mod(bignum x, mpword m) {
    mpword r = 0;
    for (int i = numwords(x); i >= 1; --i) dworddiv(r, x[i], m, r);
    return r;
}

std::int16_t qsfactorbase(std::int16_t digits) {
    numcopy(target, qs.nn);
    const int mm = wanted_primes(digits);
    gprime(table_bound(mm));
    double best = -10.0;
    int besti = 0, result = mm, k = 0;
    qs.fb_primes[0] = 1;
    qs.fb_primes[1] = 2;
    for (int i = 1;; ++i) {
        result = mm;
        k = multipliers[i];
        const bool final_pass = k == 0;
        if (final_pass) k = multipliers[besti];
        premult(qs.nn, static_cast<std::int16_t>(k), qs.kn);
        if (nroot(qs.kn, 2, qs.rt)) {
            std::printf("%dN is a perfect square!\n", k);
        } else {
            double f = base_score(k);
            result = gather_primes(mm, k, f);
            if (f > best) {
                best = f;
                besti = i;
            }
        }
        if (final_pass) break;
    }
    qs.multiplier = k;
    std::printf("using multiplier k= %d", k);
    std::printf(" and %d small primes as factor base\n", result);
    gprime(0);
    return static_cast<std::int16_t>(result);
}

void qsalloc(std::int16_t digits) {
    using korvex_apps::new_number;
    for (auto* n : {&qs.nn, &qs.kn, &qs.rt, &qs.d, &qs.a, &qs.b, &qs.dinv, &qs.yx, &qs.qv, &qs.y, &qs.z, &qs.t})
        *n = new_number();
    for (auto* numbers : {&qs.full_y, &qs.full_z})
        for (auto& n : *numbers) n = new_number();
    for (auto* numbers : {&qs.part_y, &qs.part_z})
        for (auto& n : *numbers) n = new_number();
    qs.nfb = qsfactorbase(digits);
    qs.pivot_of.fill(-1);
    for (auto& row : qs.full_bits) row.fill(0);
    for (auto& row : qs.part_bits) row.fill(0);
}

void qs_init_tables(std::int32_t m) {
    qs.hash_size = qs_hash_slots;
    for (intset(static_cast<std::int16_t>(qs.hash_size), qs.t); !isprime(qs.t); decr(qs.t, 2, qs.t)) qs.hash_size -= 2;
    qs.hash_step = qs.hash_size - 2;
    qs.part_hash.fill(-1);

    qs.fb_sqrt[0] = qs.fb_logp[0] = 0;
    for (int c = 1; c <= qs.nfb; ++c) {
        const mpword p = static_cast<mpword>(qs.fb_primes[c]);
        const mpword r = qs_word_mod(qs.kn, p);
        qs.fb_sqrt[c] = p == 2 ? r : wordsqrtmod(r, p);
        qs.fb_logp[c] = static_cast<std::uint8_t>(floor_log2(p));
        qs.fb_m_mod[c] = static_cast<std::uint32_t>(m) % p;
    }
    // kN = 1 (mod 8) makes every value divisible by 8, kN = 5 by 4.
    const mpword r8 = qs_word_mod(qs.kn, 8);
    if (r8 == 5) qs.fb_logp[1] += 1;
    if (r8 == 1) qs.fb_logp[1] += 2;

    // Consecutive primes into each pattern while their product stays within
    // the limit (a pattern may be left empty, with period 1).
    int c = 1;
    for (qs_pattern& pattern : qs.patterns) {
        pattern.first = c;
        pattern.period = 1;
        for (; c <= qs.nfb && pattern.period * qs.fb_primes[c] <= qs_pattern_limit; ++c)
            pattern.period *= qs.fb_primes[c];
        pattern.last = c - 1;
    }
    qs.sieved_from = c;

    // Values up to about the square of the largest prime above the smooth
    // part reach the threshold; the sieve bytes are biased so the threshold
    // is the top bit, hence the clamp to 0..127.
    int thr = floor_log2(static_cast<std::uint32_t>(m)) + log2(qs.rt) - 2 * qs.fb_logp[qs.nfb];
    qs.threshold = thr < 0 ? 0 : thr > 127 ? 127 : thr;
    qs.nfull = qs.npart = 0;
}

// Pollard's p-1 method: x = 3^E modulo target for E the product of the prime
// powers below limit1 (phase 1), then one further prime up to limit2 with the
// 2310-wheel (phase 2), where x^((m*2310)^2) - x^(j^2) is divisible by
// x^((m*2310-j)(m*2310+j)) - 1 and so covers both m*2310 - j and m*2310 + j.
#include "factor.h"

using namespace korvex;
using korvex_apps::new_number;

namespace {

// out = a*b mod target.
void mulmod(bignum a, bignum b, bignum out) { mad(a, b, a, target, target, out); }
void mulmod(bignum a, bignum b) { mulmod(a, b, a); }

// Fills p2_values[j] = x^(j^2) for the table residues: the odd squares step
// by (j+2)^2 - j^2 = 4j + 4, so each step multiplies by a power of x^8 one
// higher than the last. q and w are scratch.
void fill_p2_table(bignum x, bignum x8, bignum q, bignum w) {
    intset(1, q);
    numcopy(x, w);
    numcopy(x, p2_values[1]);
    for (int j = 3; j <= wheel_half; j += 2) {
        mulmod(q, x8);
        mulmod(w, q);
        if (p2_flags[j]) numcopy(w, p2_values[j]);
    }
}

}  // namespace

method_result pminus1(std::int16_t limit1, std::int32_t limit2) {
    const auto x = new_number(3), t = new_number(), q = new_number(), y = new_number();
    const auto ak = new_number(), z = new_number(), w = new_number(), g = new_number();
    gprime(limit1);
    const phase2_table table;
    two_phase walk{limit2};
    progress_phase1(limit1);
    batch_result outcome = batch_result::go_on;
    for (; outcome == batch_result::go_on && lib.small_primes[walk.i + 1] != 0;) {
        walk.p = lib.small_primes[walk.i];
        power(x, static_cast<std::int16_t>(prime_power(walk.p, limit1)), target, x);
        decr(x, 1, t);
        outcome = batch_check(walk, t, g);
    }
    if (outcome == batch_result::go_on) {
        // Phase 2 from the last table prime, which phase 1 left out.
        walk.p = lib.small_primes[walk.i];
        progress_phase2(limit2, walk.p);
        power(x, 8, target, y);
        fill_p2_table(x, y, q, w);
        power(x, static_cast<std::int16_t>(wheel), target, q);
        power(q, static_cast<std::int16_t>(wheel), target, q);  // x^(2310^2)
        mulmod(q, q, z);                                        // x^(2 * 2310^2)
        const int j = phase2_start(walk);
        power(q, static_cast<std::int16_t>(2 * walk.m - 1), target, y);
        power(q, walk.m, target, ak);
        power(ak, walk.m, target, ak);  // x^((m*2310)^2)
        subtract(ak, p2_values[j], t);
        while (outcome == batch_result::go_on) {
            const phase2_step step = phase2_next(walk);
            if (step.next_multiple) {
                // (m+1)^2 - m^2 = 2m + 1: y steps through the odd powers of
                // x^(2310^2), and ak moves on to x^(((m+1)*2310)^2).
                mulmod(y, z);
                mulmod(ak, y);
            }
            if (step.j == 0) continue;
            subtract(ak, p2_values[step.j], w);
            mulmod(t, w);
            outcome = batch_check(walk, t, g);
        }
    }
    gprime(0);
    return after_batches(outcome);
}

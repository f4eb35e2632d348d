// Williams' p+1 method: the Lucas sequence V_k(s) modulo target, raised
// through the prime powers below limit1 (phase 1) and then checked for one
// further prime up to limit2 on the 2310-wheel (phase 2). A prime q of target
// is found when q+1 (or q-1, depending on s*s - 4 modulo q) is smooth enough,
// so several starting values s are tried.
#include "factor.h"

#include <cassert>

using namespace korvex;
using korvex_apps::new_number;

void lucasv(bignum P, std::int16_t k, bignum n, bignum vprev, bignum v, bignum scratch) {
    assert(k >= 1);
    assert(P != vprev && P != v && P != scratch && vprev != v && vprev != scratch && v != scratch);
    intset(2, vprev);
    numcopy(P, v);
    numneg(P, P);  // so that the addend of mad subtracts P
    int bit = 14;
    while (!(k >> bit & 1)) --bit;
    for (--bit; bit >= 0; --bit) {
        // (V_j, V_(j+1)) -> (V_(2j+1), V_(2j+2))
        mad(v, vprev, P, n, n, vprev);
        mad(v, v, v, n, n, v);
        decr(v, 2, v);
        if (k >> bit & 1) {
            // -> (V_(2j+2), V_(2j+3)), with V_(2j+3) = P*V_(2j+2) - V_(2j+1)
            mad(P, v, vprev, n, n, scratch);
            numcopy(v, vprev);
            numneg(scratch, v);
        }
    }
    numneg(P, P);
}

namespace {

struct lucas_numbers {
    korvex_apps::owned_number t = new_number();    // the current V, the base Q of phase 2
    korvex_apps::owned_number b = new_number();    // the product checked against target
    korvex_apps::owned_number T = new_number();    // scratch
    korvex_apps::owned_number fvw = new_number();  // the V before the one being built
    korvex_apps::owned_number fd = new_number();   // V_(m*2310)(Q) in phase 2
    korvex_apps::owned_number fp = new_number();   // V_2(Q) while the table is built, then V_2310(Q)
    korvex_apps::owned_number fn = new_number();   // the V being built in the table
    korvex_apps::owned_number g = new_number();    // the gcd of the batch check
};

// out = a*b modulo the scaled target.
void mulmod(bignum a, bignum b, bignum out) { mad(a, b, a, target_scaled, target_scaled, out); }

batch_result phase1(two_phase& walk, std::int16_t limit1, const lucas_numbers& v) {
    batch_result outcome = batch_result::go_on;
    for (; outcome == batch_result::go_on && lib.small_primes[walk.i + 1] != 0;) {
        walk.p = lib.small_primes[walk.i];
        const auto pa = static_cast<std::int16_t>(prime_power(walk.p, limit1));
        lucasv(v.t, pa, target_scaled, v.fvw, v.b, v.T);
        numcopy(v.b, v.t);
        decr(v.b, 2, v.b);
        outcome = batch_check(walk, v.b, v.g);
    }
    return outcome;
}

// p2_values[j] = V_j(Q) for the table residues, by V_j = V_2*V_(j-2) - V_(j-4).
// The entries are made non-negative so that differences of them fit.
void fill_p2_table(const lucas_numbers& v) {
    bignum n = target_scaled;
    numcopy(v.t, p2_values[1]);
    make_nonnegative(p2_values[1], n);
    numcopy(v.t, v.fvw);
    mulmod(v.t, v.t, v.fp);
    decr(v.fp, 2, v.fp);
    numneg(v.t, v.T);
    mad(v.fp, v.t, v.T, n, n, v.fn);
    for (int j = 5; j <= wheel_half; j += 2) {
        numneg(v.fvw, v.T);
        mad(v.fn, v.fp, v.T, n, n, v.T);
        numcopy(v.fn, v.fvw);
        numcopy(v.T, v.fn);
        if (!p2_flags[j]) continue;
        numcopy(v.T, p2_values[j]);
        make_nonnegative(p2_values[j], n);
    }
}

batch_result phase2(two_phase& walk, std::int32_t limit2, const lucas_numbers& v) {
    bignum n = target_scaled;
    walk.p = lib.small_primes[walk.i];
    progress_phase2(limit2, walk.p);
    fill_p2_table(v);
    lucasv(v.t, static_cast<std::int16_t>(wheel), n, v.fvw, v.fp, v.T);
    const int j = phase2_start(walk);
    lucasv(v.fp, walk.m, n, v.fvw, v.fd, v.T);
    numneg(v.fvw, v.fvw);
    make_nonnegative(v.fd, n);
    subtract(v.fd, p2_values[j], v.b);
    batch_result outcome = batch_result::go_on;
    while (outcome == batch_result::go_on) {
        const phase2_step step = phase2_next(walk);
        if (step.next_multiple) {
            // V_((m+1)*2310) = V_2310 * V_(m*2310) - V_((m-1)*2310); fvw holds
            // the negated last term.
            numcopy(v.fd, v.T);
            mad(v.fd, v.fp, v.fvw, n, n, v.fd);
            numneg(v.T, v.fvw);
            make_nonnegative(v.fd, n);
        }
        if (step.j == 0) continue;
        subtract(v.fd, p2_values[step.j], v.T);
        mulmod(v.b, v.T, v.b);
        outcome = batch_check(walk, v.b, v.g);
    }
    return outcome;
}

}  // namespace

method_result pplus1(std::int16_t limit1, std::int32_t limit2, std::int16_t tries) {
    const lucas_numbers v;
    gprime(limit1);
    const phase2_table table;
    normalise(target, target_scaled);
    std::int16_t done = 0;
    batch_result outcome = batch_result::give_up;
    for (std::int16_t s = 3; s <= 9 && done < tries; ++s) {
        // A starting value whose discriminant s*s - 4 shares a factor with
        // target is no use (and cannot occur after trial division).
        intset(static_cast<std::int16_t>(s * s - 4), v.T);
        if (egcd(v.T, target, v.T) != 1) continue;
        ++done;
        intset(s, v.t);
        two_phase walk{limit2};
        progress_phase1(limit1);
        outcome = phase1(walk, limit1, v);
        if (outcome == batch_result::go_on) outcome = phase2(walk, limit2, v);
        if (outcome != batch_result::give_up) break;
    }
    gprime(0);
    return after_batches(outcome);
}

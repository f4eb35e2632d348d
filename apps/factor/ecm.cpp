// Lenstra's elliptic curve method on Montgomery curves B y^2 = x^3 + A x^2 + x
// in projective X:Z coordinates: phase 1 multiplies a starting point by every
// prime power below limit1 with the Montgomery ladder; phase 2 walks the
// 2310-wheel and compares x(m R) with x(j Q) for R = 2310 Q.
//
// Every coordinate is kept in 0 .. n-1 (n = target_scaled): for a target of
// eight full words the plain sum of two residues would not fit a number, so
// sums are formed as a - (n - b) and differences are folded back into range.
#include "factor.h"

#include <initializer_list>

using namespace korvex;
using korvex_apps::new_number;
using korvex_apps::owned_number;

namespace {

// The curve constant (A + 2) / 4 and the point routines' working numbers,
// made afresh by each run of the method.
owned_number ak, t, s1, d1, s2, d2;

// out = a * b mod n.
void mulmod(bignum a, bignum b, bignum n, bignum out) { mad(a, b, a, n, n, out); }

// out = a + b mod n; out must not be a.
void addmod(bignum a, bignum b, bignum n, bignum out) {
    subtract(n, b, out);
    subtract(a, out, out);
    make_nonnegative(out, n);
}

// out = a - b mod n.
void submod(bignum a, bignum b, bignum n, bignum out) {
    subtract(a, b, out);
    make_nonnegative(out, n);
}

// Sum and difference of the point (X : Z).
void sum_difference(bignum X, bignum Z, bignum n, bignum s, bignum d) {
    addmod(X, Z, n, s);
    submod(X, Z, n, d);
}

// w = X / Z modulo target, the affine x-coordinate (reduced modulo n). When Z
// has no inverse the value is meaningless, and the gcds of the walk see why.
void affine_x(bignum X, bignum Z, bignum n, bignum w) {
    xgcd(Z, target, w, w, w);
    mulmod(X, w, n, w);
}

}  // namespace

// (X2 : Z2) = 2P for the point P with sum s and difference d.
void ecdouble(bignum s, bignum d, bignum n, bignum X2, bignum Z2) {
    mulmod(s, s, n, t);
    mulmod(d, d, n, Z2);
    mulmod(t, Z2, n, X2);
    submod(t, Z2, n, t);  // 4XZ
    mad(ak, t, Z2, n, n, Z2);
    mulmod(Z2, t, n, Z2);
}

// (Xo : Zo) = P1 + P2 for P1 (sum s1, difference d1) and P2 (sum s2,
// difference d2) whose difference is (Xd : Zd).
void ecadd(bignum Xd, bignum Zd, bignum sum1, bignum dif1, bignum sum2, bignum dif2, bignum n, bignum Xo, bignum Zo) {
    mulmod(dif2, sum1, n, Xo);
    mulmod(dif1, sum2, n, Zo);
    addmod(Zo, Xo, n, t);
    submod(Zo, Xo, n, Zo);
    mulmod(t, t, n, Xo);
    mulmod(Zd, Xo, n, Xo);
    mulmod(Zo, Zo, n, Zo);
    mulmod(Xd, Zo, n, Zo);
}

// (X1 : Z1) = e P and (X2 : Z2) = (e + 1) P for P = (x : z) and e >= 1, by the
// Montgomery ladder: the pair always differs by P. x and z must not be outputs.
void ecmul(bignum x, bignum z, std::int16_t e, bignum n, bignum X1, bignum Z1, bignum X2, bignum Z2) {
    numcopy(x, X1);
    numcopy(z, Z1);
    sum_difference(X1, Z1, n, s1, d1);
    ecdouble(s1, d1, n, X2, Z2);
    int top = 14;
    while (top > 0 && ((e >> top) & 1) == 0) --top;
    for (int bit = top - 1; bit >= 0; --bit) {
        sum_difference(X1, Z1, n, s1, d1);
        sum_difference(X2, Z2, n, s2, d2);
        if (((e >> bit) & 1) == 0) {
            ecadd(x, z, s1, d1, s2, d2, n, X2, Z2);
            ecdouble(s1, d1, n, X1, Z1);
        } else {
            ecadd(x, z, s1, d1, s2, d2, n, X1, Z1);
            ecdouble(s2, d2, n, X2, Z2);
        }
    }
}

namespace {

// The numbers of one run of the method.
struct ecm_numbers {
    owned_number X = new_number(), Z = new_number();    // current point
    owned_number XT = new_number(), ZT = new_number();  // saved Q, later the sum and difference of R
    owned_number X1 = new_number(), Z1 = new_number();  // P'
    owned_number X2 = new_number(), Z2 = new_number();  // P''
    owned_number g = new_number(), fd = new_number(), T = new_number(), scratch = new_number();
};

// Sets up the curve for parameter u: A = r + 1/r with r = (4 - u^2) / (2 (u^2 - 1)),
// ak = (A + 2) / 4 and the start point (2 : 1). False when an inverse does not exist.
bool make_curve(int u, ecm_numbers& v, bignum n) {
    intset(2, v.X);
    intset(1, v.Z);
    longset(2 * (u * u - 1), t);
    if (xgcd(t, target, t, t, t) != 1) return false;
    longset(4 - u * u, v.fd);
    mulmod(v.fd, t, n, t);
    make_nonnegative(t, n);
    numcopy(t, v.fd);  // r
    if (xgcd(t, target, t, t, t) != 1) return false;
    addmod(v.fd, t, n, v.T);  // A = r + 1/r
    numcopy(v.T, v.fd);
    intset(4, ak);
    xgcd(ak, target, ak, ak, ak);
    incr(v.fd, 2, t);
    mulmod(ak, t, n, ak);
    return true;
}

// Phase 1: (X : Z) = pa (X : Z) for every table prime but the last.
batch_result phase1(two_phase& walk, std::int16_t limit1, ecm_numbers& v, bignum n) {
    batch_result outcome = batch_result::go_on;
    while (outcome == batch_result::go_on && lib.small_primes[walk.i + 1] != 0) {
        walk.p = lib.small_primes[walk.i];
        ecmul(v.X, v.Z, static_cast<std::int16_t>(prime_power(walk.p, limit1)), n, v.X1, v.Z1, v.X2, v.Z2);
        numcopy(v.X1, v.X);
        numcopy(v.Z1, v.Z);
        outcome = batch_check(walk, v.Z, v.g);
    }
    return outcome;
}

// p2_values[j] = x(j Q) for the table residues, from Q = (X : Z).
void fill_p2_table(ecm_numbers& v, bignum n) {
    numcopy(v.X, v.XT);
    numcopy(v.Z, v.ZT);
    sum_difference(v.XT, v.ZT, n, s2, d2);
    ecdouble(s2, d2, n, v.X, v.Z);        // 2Q
    sum_difference(v.X, v.Z, n, s1, d1);  // kept through the loop
    affine_x(v.XT, v.ZT, n, p2_values[1]);
    ecadd(v.XT, v.ZT, s1, d1, s2, d2, n, v.X2, v.Z2);  // 3Q
    numcopy(v.XT, v.X1);
    numcopy(v.ZT, v.Z1);
    for (int j = 5; j <= wheel_half; j += 2) {
        sum_difference(v.X2, v.Z2, n, s2, d2);
        ecadd(v.X1, v.Z1, s2, d2, s1, d1, n, v.X, v.Z);  // (j-2)Q + 2Q
        numcopy(v.X2, v.X1);
        numcopy(v.Z2, v.Z1);
        numcopy(v.X, v.X2);
        numcopy(v.Z, v.Z2);
        if (p2_flags[j]) affine_x(v.X, v.Z, n, p2_values[j]);
    }
}

// Phase 2: the product of x(m R) - x(j Q) over the wheel steps up to limit2.
batch_result phase2(two_phase& walk, std::int32_t limit2, ecm_numbers& v, bignum n) {
    walk.p = lib.small_primes[walk.i];
    progress_phase2(limit2, walk.p);
    fill_p2_table(v, n);
    ecmul(v.XT, v.ZT, static_cast<std::int16_t>(wheel), n, v.X, v.Z, v.X2, v.Z2);  // R
    const int j = phase2_start(walk);
    ecmul(v.X, v.Z, walk.m, n, v.X1, v.Z1, v.X2, v.Z2);  // P' = m R, P'' = (m + 1) R
    sum_difference(v.X, v.Z, n, v.XT, v.ZT);
    affine_x(v.X1, v.Z1, n, v.T);
    submod(v.T, p2_values[j], n, v.g);
    batch_result outcome = batch_result::go_on;
    while (outcome == batch_result::go_on) {
        const phase2_step step = phase2_next(walk);
        if (step.next_multiple) {
            affine_x(v.X2, v.Z2, n, v.T);
            sum_difference(v.X2, v.Z2, n, s2, d2);
            ecadd(v.X1, v.Z1, s2, d2, v.XT, v.ZT, n, v.X, v.Z);  // P'' + R
            numcopy(v.X2, v.X1);
            numcopy(v.Z2, v.Z1);
            numcopy(v.X, v.X2);
            numcopy(v.Z, v.Z2);
        }
        if (step.j == 0) continue;
        submod(v.T, p2_values[step.j], n, v.fd);
        mulmod(v.g, v.fd, n, v.g);
        outcome = batch_check(walk, v.g, v.scratch);
    }
    return outcome;
}

}  // namespace

method_result ecm(std::int16_t limit1, std::int32_t limit2, std::int16_t curves, int first_u, int last_u) {
    ecm_numbers v;
    for (owned_number* b : {&ak, &t, &s1, &d1, &s2, &d2}) *b = new_number();
    gprime(limit1);
    const phase2_table table;
    normalise(target, target_scaled);
    const bignum n = target_scaled;

    int count = 1;
    batch_result outcome = batch_result::give_up;
    for (int u = first_u; u < last_u && count <= curves; ++u) {
        if (!make_curve(u, v, n)) continue;
        ++count;
        two_phase walk{limit2};
        progress_phase1(limit1);
        outcome = phase1(walk, limit1, v, n);
        if (outcome == batch_result::go_on) outcome = phase2(walk, limit2, v, n);
        if (outcome != batch_result::give_up) break;
    }
    gprime(0);
    return after_batches(outcome);
}

// The machinery the two-phase methods share: phase-1 prime powers, the
// phase-2 table and wheel walk, and the batched gcd check.
#include "factor.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

using namespace korvex;

// Example: with limit1 = 4000 and p = 2, 4000/2 = 2000 and pa doubles to 2048, the first power not
// below it. For p = 101, 4000/101 = 39, so 101 is returned.
std::int32_t prime_power(std::int32_t p, std::int16_t limit1) {
    assert(p >= 2);
    std::int32_t pa = p;
    while (limit1 / p > pa) pa *= p;
    return pa;
}

phase2_table::phase2_table() {
    for (int j = 1; j <= wheel_half; j += 2) {
        // Flags of residues that share a factor with 2310 are written as 0 as well, so the
        // destructor frees only numbers this constructor allocated.
        p2_flags[j] = smallgcd(wheel, static_cast<std::int16_t>(j)) == 1;
        if (p2_flags[j]) p2_values[j] = korvar(0);
    }
}

phase2_table::~phase2_table() {
    for (int j = 1; j <= wheel_half; j += 2) {
        if (!p2_flags[j]) continue;
        std::free(p2_values[j]);
        p2_values[j] = nullptr;
    }
}

int phase2_start(two_phase& walk) {
    // A table reaching past the first half-wheel keeps m >= 1, which the
    // methods' powers and ladders of m need.
    assert(walk.p > wheel_half);
    walk.m = static_cast<std::int16_t>(walk.p / wheel);
    // Example: p = 3499 gives m = 1 and residue 1189 > 1155. So m becomes 2 and p = 4620 - 3499 =
    // 1121, whose term also covers 3499.
    if (walk.p % wheel > wheel_half) {
        ++walk.m;
        walk.p = 2 * walk.m * wheel - walk.p;
    }
    walk.batch = 500;
    ++walk.i;
    return static_cast<int>(walk.p % wheel);
}

phase2_step phase2_next(two_phase& walk) {
    walk.p += 2;
    int j = static_cast<int>(walk.p % wheel);
    const bool next_multiple = j > wheel_half;
    if (next_multiple) {
        ++walk.m;
        walk.p = walk.m * wheel + 1;
        j = 1;
    }
    return {p2_flags[j] ? j : 0, next_multiple};
}

batch_result batch_check(two_phase& walk, bignum product, bignum g) {
    // The test uses the count before it is incremented, so with a batch of 50 the gcd is taken at
    // i = 0, 50, 100, ...
    if (walk.i++ % walk.batch != 0) return batch_result::go_on;
    progress_prime(walk.p);
    if (egcd(product, target, g) == 1) {
        if (walk.p <= walk.limit2) return batch_result::go_on;
        backspaces(prime_field_width);
        return batch_result::give_up;
    }
    backspaces(prime_field_width);
    // A gcd equal to target means every prime of target was caught in the same batch, so nothing
    // can be split off.
    if (numcmp(g, target) == 0) {
        std::fputs("degenerate case\n", stdout);
        return batch_result::give_up;
    }
    print_factor(g);
    return divide_out(g) == method_result::factored ? batch_result::factored : batch_result::split;
}

void make_nonnegative(bignum x, bignum n) {
    if (numsign(x) < 0) add(x, n, x);
}

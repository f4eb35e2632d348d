// The stages that go on where the fixed sequence of methods gives up, so that
// every number the program accepts ends fully factored: a perfect power is
// replaced by its root, more elliptic curves look for a small factor where
// the sieve would take longer, and the self-initialising sieve splits the rest.
#include "factor.h"

#include <cstdio>
#include <cstdlib>

using namespace korvex;

namespace {

// Curves at the phase-1 bound 11000 (factors of about 20 digits) before the
// sieve, by the size of the number: the sieve's time at each size set against
// about 0.1 s a curve, so that the curves take at most about a tenth of it.
int ladder_curves(int digits) {
    if (digits < 60) return 0;
    if (digits < 66) return 4;
    if (digits < 70) return 10;
    if (digits < 74) return 25;
    return 50;
}

constexpr std::int16_t ladder_limit1 = 11000;
constexpr std::int32_t ladder_limit2 = 100 * ladder_limit1;
// The design's curves take u = 3 .. 99; these go on from there.
int next_u = 100;

// Curves at the ladder's bound; each factor found is printed and divided out.
method_result more_curves(int curves) {
    std::printf("now trying lenstra's method using %d more curves\n", curves);
    p2_values = static_cast<bignum*>(std::calloc(p2_table_size, sizeof(bignum)));
    p2_flags = static_cast<std::int16_t*>(std::calloc(p2_table_size, sizeof(std::int16_t)));
    if (p2_values == nullptr || p2_flags == nullptr) liberror(error_out_of_space);
    const method_result result =
        ecm(ladder_limit1, ladder_limit2, static_cast<std::int16_t>(curves), next_u, next_u + 2 * curves + 100);
    next_u += 2 * curves + 100;
    std::free(p2_flags);
    std::free(p2_values);
    p2_flags = nullptr;
    p2_values = nullptr;
    return result;
}

}  // namespace

int strip_powers(bignum x, bignum root) {
    int times = 1;
    for (std::int16_t e = 2; e < log2(x);) {
        if (nroot(x, e, root)) {
            numcopy(root, x);
            times *= e;
        } else {
            ++e;
        }
    }
    return times;
}

void go_further() {
    std::fputs("now looking for a perfect power\n", stdout);
    target_times *= strip_powers(target, korvex_apps::new_number());
    if (isprime(target)) {
        finish_with_prime_target();
        return;
    }
    const std::int16_t digits = decdigits();
    if (digits < 45) {
        std::fputs("finally - the quadratic sieve\n", stdout);
        qsieve(digits);
        return;
    }
    const int curves = ladder_curves(digits);
    if (curves > 0 && more_curves(curves) == method_result::factored) return;
    siqs_split();
}

// Trial division by the small-prime table, and the digit count that decides
// which of the later methods run.
#include "factor.h"

#include <cstdio>

using namespace korvex;

std::int16_t decdigits() {
    const auto t = korvex_apps::new_number();
    numcopy(target, t);
    std::int16_t count = 0;
    for (; numint(t) != 0; ++count) subdiv(t, 10, t);
    return count;
}

namespace {

// Divides out every table prime that divides target, each as often as it does.
method_result divide_by_table(bignum q) {
    for (int i = 0; lib.small_primes[i] != 0;) {
        const std::int16_t p = lib.small_primes[i];
        if (subdiv(target, p, q) == 0) {
            numcopy(q, target);
            std::printf("prime factor     %d\n", p);
            if (numint(target) == 1) return method_result::factored;
            continue;  // the same prime again, for repeated factors
        }
        // No prime below p divides target and target < p*(p+1): it is prime.
        if (numint(q) <= p) return finish_with_prime_target();
        ++i;
    }
    return isprime(target) ? finish_with_prime_target() : method_result::unfinished;
}

}  // namespace

method_result trialdiv() {
    gprime(15000);
    method_result result = method_result::factored;
    if (isprime(target))
        std::fputs("this number is prime!\n", stdout);
    else
        result = divide_by_table(korvex_apps::new_number());
    gprime(0);
    return result;
}

// Trial division by the small-prime table, and the digit count that decides
// which of the later methods run.
#include "factor.h"

#include <cstdio>
#include <cstdlib>

using namespace korvex;

std::int16_t decdigits() {
    bignum t = korvar(0);
    numcopy(target, t);
    std::int16_t count = 0;
    for (; numint(t) != 0; ++count) subdiv(t, 10, t);
    std::free(t);
    return count;
}

void trialdiv() {
    gprime(15000);
    if (isprime(target)) {
        std::fputs("this number is prime!\n", stdout);
        finish();
    }
    bignum q = korvar(0);
    for (int i = 0; lib.small_primes[i] != 0;) {
        const std::int16_t p = lib.small_primes[i];
        if (subdiv(target, p, q) == 0) {
            numcopy(q, target);
            std::printf("prime factor     %d\n", p);
            if (numint(target) == 1) finish();
            continue;  // the same prime again, for repeated factors
        }
        // No prime below p divides target and target < p*(p+1): it is prime.
        if (numint(q) <= p) finish_with_prime_target();
        ++i;
    }
    if (isprime(target)) finish_with_prime_target();
    std::free(q);
    gprime(0);
}

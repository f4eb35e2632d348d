// What the methods print: factor lines and the progress fields that are
// rewritten in place with backspaces.
#include "factor.h"

#include <cstdio>
#include <cstdlib>

using namespace korvex;

namespace {

// Set once a factor was printed that is not prime.
bool composite_printed = false;

}  // namespace

void print_factor(bignum g) {
    const bool prime = isprime(g);
    if (!prime) composite_printed = true;
    std::fputs(prime ? "prime factor     " : "composite factor ", stdout);
    cotnum(g, stdout);
}

void finish() { std::exit(composite_printed ? exit_incomplete : 0); }

void finish_with_prime_target() {
    std::fputs("prime factor     ", stdout);
    cotnum(target, stdout);
    finish();
}

void divide_out(bignum g) {
    divide(target, g, target);
    if (isprime(target)) finish_with_prime_target();
}

void backspaces(int n) {
    for (; n > 0; --n) std::fputc('\b', stdout);
}

void progress_phase1(std::int16_t limit1) {
    std::printf("phase 1 - trying all primes less than %d\n", limit1);
    std::printf("prime= %8ld", 0L);
}

void progress_phase2(std::int32_t limit2, std::int32_t p) {
    backspaces(prime_field_width);
    std::printf("phase 2 - trying last prime less than %ld\n", static_cast<long>(limit2));
    std::printf("prime= %8ld", static_cast<long>(p));
}

void progress_prime(std::int32_t p) {
    backspaces(8);
    std::printf("%8ld", static_cast<long>(p));
}

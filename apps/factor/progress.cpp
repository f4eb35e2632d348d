// What the methods print: factor lines and the progress fields that are
// rewritten in place with backspaces.
#include "factor.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace korvex;

int target_times = 1;

namespace {

// Composite factors still to split, with the times each of their factors counts.
struct kept_composite {
    bignum value;
    int times;
};
std::vector<kept_composite> kept;

void print_prime(bignum p) {
    for (int i = 0; i < target_times; ++i) {
        std::fputs("prime factor     ", stdout);
        cotnum(p, stdout);
    }
}

}  // namespace

void print_factor(bignum g) {
    if (isprime(g)) {
        print_prime(g);
        return;
    }
    bignum copy = korvar(0);
    numcopy(g, copy);
    kept.push_back({copy, target_times});
}

void finish() {
    if (kept.empty()) std::exit(0);
    const kept_composite next = kept.back();
    kept.pop_back();
    numcopy(next.value, target);
    std::free(next.value);
    target_times = next.times;
    go_further();
}

void finish_with_prime_target() {
    print_prime(target);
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

// What the methods print: factor lines and the progress fields that are
// rewritten in place with backspaces.
#include "factor.h"

#include <cstdio>
#include <utility>
#include <vector>

using namespace korvex;

// How many times each prime factor is printed; print_factor stores it with every composite it
// keeps, and take_kept_composite restores it.
int target_times = 1;

namespace {

// Composite factors still to split, with the times each of their factors counts.
struct kept_composite {
    korvex_apps::owned_number value;
    int times;
};
// Used as a stack, so the most recently kept composite is taken back first.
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
    // The composite is copied because it must outlive g until take_kept_composite moves it into
    // target.
    korvex_apps::owned_number copy = korvex_apps::new_number();
    numcopy(g, copy);
    kept.push_back({std::move(copy), target_times});
}

bool take_kept_composite() {
    if (kept.empty()) return false;
    numcopy(kept.back().value, target);
    // Later prints of this composite's factors repeat as often as the composite itself counted.
    target_times = kept.back().times;
    kept.pop_back();
    return true;
}

method_result finish_with_prime_target() {
    print_prime(target);
    return method_result::factored;
}

method_result divide_out(bignum g) {
    // Quotient replaces target; for example, 91 divided by 7 leaves 13, which is prime, so it is
    // printed and the result is factored.
    divide(target, g, target);
    return isprime(target) ? finish_with_prime_target() : method_result::unfinished;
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
    // Erases exactly the eight-wide number from "%8ld", leaving "prime= " in place for the new
    // value.
    backspaces(8);
    std::printf("%8ld", static_cast<long>(p));
}

// Brent's variant of Pollard's rho method: iterate y -> y*y + 3 modulo target,
// compare y with the value x saved at each power of two, and batch the
// differences into one product so that one gcd serves up to ten steps.
#include "factor.h"

#include <algorithm>
#include <cstdio>

using namespace korvex;
using korvex_apps::new_number;

namespace {

constexpr long block_budget = 1000;
constexpr int block_size = 10;
constexpr int iterations_field_width = 16;

// v = v*v + c mod target.
void rho_step(bignum v, bignum c) { mad(v, v, c, target, target, v); }

}  // namespace

method_result brent() {
    const auto x = new_number(), y = new_number(), ys = new_number(), z = new_number(), q = new_number();
    const auto c = new_number(3);
    long blocks = 0;
    std::int32_t r = 1;
    for (;;) {
        std::printf("iterations=%5ld", blocks);
        intset(1, q);
        bool coprime = true;
        do {
            numcopy(y, x);
            for (std::int32_t n = 0; n < r; ++n) rho_step(y, c);
            std::int32_t k = 0;
            do {
                if (++blocks > block_budget) {
                    backspaces(iterations_field_width);
                    return method_result::unfinished;
                }
                if (blocks % 10 == 0) {
                    backspaces(5);
                    std::printf("%5ld", blocks);
                }
                numcopy(y, ys);
                for (std::int32_t n = std::min<std::int32_t>(block_size, r - k); n > 0; --n) {
                    rho_step(y, c);
                    subtract(y, x, z);
                    mad(q, z, q, target, target, q);
                }
                coprime = egcd(q, target, z) == 1;
                k += block_size;
            } while (k < r && coprime);
            r *= 2;
        } while (coprime);

        // The batch took in the whole of target: step again one at a time
        // from the start of the block to find the first difference that splits.
        if (numcmp(z, target) == 0) {
            do {
                rho_step(ys, c);
                subtract(ys, x, z);
            } while (egcd(z, target, z) == 1);
        }
        backspaces(iterations_field_width);
        print_factor(z);
        // z, the whole target, is composite: print_factor kept it for the driver.
        if (numcmp(z, target) == 0) return method_result::factored;
        if (divide_out(z) == method_result::factored) return method_result::factored;
        divide(y, target, target);
    }
}

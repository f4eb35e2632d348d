// The quadratic sieve: polynomial after polynomial, block after block, until
// the relations give congruences of squares that split the number completely.
#include "qs_state.h"

#include <cstdio>
#include <utility>

using namespace korvex;
using korvex_apps::new_number;
using korvex_apps::owned_number;

namespace {

// Parts of the number still to be split, each standing for its value raised
// to `times` (a perfect power is split as its root).
constexpr int max_parts = 16;
struct parts_state {
    std::array<owned_number, max_parts> value;
    std::array<int, max_parts> times;
    int count;
    owned_number g, q, root;  // scratch numbers of the splitting
};
parts_state parts;

void allocate_parts() {
    for (auto& n : parts.value) n = new_number();
    for (auto* n : {&parts.g, &parts.q, &parts.root}) *n = new_number();
    parts.count = 0;
}

// Takes a divisor x of the number, `times` over: prints it when it is a
// prime power, keeps it to be split further otherwise. x is used as scratch.
void settle(bignum x, int times) {
    times *= strip_powers(x, parts.root);
    if (isprime(x)) {
        for (int i = 0; i < times; ++i) print_factor(x);
        return;
    }
    numcopy(x, parts.value[parts.count]);
    parts.times[parts.count] = times;
    ++parts.count;
}

// Splits every part that shares a proper factor with `sum` (Y + Z of a
// congruence of squares); returns whether any did.
bool split_parts(bignum sum) {
    bool split = false;
    for (int i = parts.count - 1; i >= 0; --i) {
        egcd(sum, parts.value[i], parts.g);
        if (numcmp(parts.g, parts.value[i]) == 0 || numwords(parts.g) == 0 ||
            (numwords(parts.g) == 1 && parts.g[1] == 1))
            continue;
        const int times = parts.times[i];
        numcopy(parts.value[i], parts.q);
        divide(parts.q, parts.g, parts.q);
        --parts.count;
        std::swap(parts.value[i], parts.value[parts.count]);
        parts.times[i] = parts.times[parts.count];
        settle(parts.g, times);
        settle(parts.q, times);
        split = true;
    }
    return split;
}

// Number of decimal digits of a positive x.
std::int16_t decimal_digits(bignum x) {
    numcopy(x, parts.q);
    std::int16_t count = 0;
    while (numwords(parts.q) != 0) {
        subdiv(parts.q, 10, parts.q);
        ++count;
    }
    return count;
}

// Sieves until every part is a prime power, printed.
void sieve_until_split(std::int16_t digits) {
    allocate_parts();
    // A power can never be split by congruences of squares: its root is
    // sieved instead, and each of its factors printed once per exponent.
    const int times = strip_powers(target, parts.root);
    numcopy(target, parts.g);
    settle(parts.g, times);
    if (parts.count == 0) return;
    if (times > 1) digits = decimal_digits(target);

    qsalloc(digits);
    const std::int32_t m = (50 * qs.nfb + qs_block - 1) / qs_block * qs_block;
    const int nblocks = m / qs_block;
    qs_init_tables(m);
    qs_start_polynomials(m);
    std::printf("working...    0");
    for (;;) {
        qs_new_polynomial();
        for (int blk = -nblocks; blk < nblocks; ++blk) {
            const std::int32_t base = blk * qs_block;
            qs_sieve_block();
            for (int j = qs_next_candidate(0); j < qs_block; j = qs_next_candidate(j + 1)) {
                if (!qs_candidate(base + j)) continue;
                if (!split_parts(qs.t)) {
                    std::printf("working... %4d", qs.nfull);
                    continue;
                }
                if (parts.count == 0) return;
                std::printf("working... %4d", qs.nfull);
            }
        }
    }
}

}  // namespace

void qsieve(std::int16_t digits) {
    sieve_until_split(digits);
    // The sieve's numbers go with its state, once the number is split.
    qs = qs_state{};
    parts = parts_state{};
}

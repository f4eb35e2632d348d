// The table of small primes, the primality test and the next-prime search.
#include "numtheory.h"

#include <cstdlib>
#include <cstring>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

void gprime(std::int16_t maxp) {
    if (lib.err_code != 0) return;
    if (maxp <= 0) {
        std::free(lib.small_primes);
        lib.small_primes = nullptr;
        return;
    }
    traced routine(TRACE_GPRIME);
    if (maxp >= lib.size_limit) {
        liberror(error_out_of_space);
        return;
    }
    if (maxp < 1000) maxp = 1000;
    // Sieve of the odd numbers: byte i stands for 2i + 3.
    const int n = (maxp + 1) / 2;
    auto* candidate = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(n)));
    if (candidate == nullptr) {
        liberror(error_out_of_space);
        return;
    }
    std::memset(candidate, 1, static_cast<std::size_t>(n));
    int count = 1;  // the prime 2
    for (int i = 0; i < n; ++i) {
        if (!candidate[i]) continue;
        const int p = 2 * i + 3;
        for (int k = i + p; k < n; k += p) candidate[k] = 0;
        ++count;
    }
    std::free(lib.small_primes);
    lib.small_primes =
        static_cast<std::int16_t*>(std::calloc(static_cast<std::size_t>(count) + 2, sizeof(std::int16_t)));
    if (lib.small_primes == nullptr) {
        std::free(candidate);
        liberror(error_out_of_space);
        return;
    }
    int k = 0;
    lib.small_primes[k++] = 2;
    for (int i = 0; i < n; ++i)
        if (candidate[i]) lib.small_primes[k++] = static_cast<std::int16_t>(2 * i + 3);
    lib.small_primes[k] = 0;
    std::free(candidate);
}

namespace {

// Trial division by the table: 1 prime, 0 composite, -1 undecided (no table
// prime divides x and x is above the square of the last one tried).
int trial_division(bignum x) {
    bignum quotient = internals.scratch1;
    for (const std::int16_t* p = lib.small_primes; *p != 0; ++p) {
        if (subdiv(x, *p, quotient) == 0) return numint(quotient) == 1;
        // x < p*(p+1) and no smaller prime divides it.
        if (numint(quotient) <= *p) return 1;
    }
    return -1;
}

// One round of the strong probable-prime test to the given base, for odd x
// with x - 1 = d * 2^s: true if x passes.
bool strong_round(bignum x, std::int16_t base, bignum d, int s, bignum x_minus_1) {
    bignum y = internals.scratch4;
    powltr(base, d, x, y);
    for (int i = 0; lib.err_code == 0; ++i) {
        if (i == 0 && numint(y) == 1) return true;
        if (numcmp(y, x_minus_1) == 0) return true;
        if ((i > 0 && numint(y) == 1) || i + 1 == s) return false;
        mad(y, y, y, x, x, y);
    }
    return true;
}

}  // namespace

int isprime(bignum x) {
    if (lib.err_code != 0) return 1;
    if (numint(x) <= 1) return 0;
    traced routine(TRACE_ISPRIME);
    if (lib.small_primes == nullptr) gprime(1000);
    if (lib.err_code != 0) return 1;
    const int decided = trial_division(x);
    if (decided >= 0) return decided;

    bignum x_minus_1 = internals.scratch2, d = internals.scratch3, half = internals.scratch1;
    decr(x, 1, x_minus_1);
    numcopy(x_minus_1, half);
    int s = 0;
    while (subdiv(half, 2, half) == 0 && lib.err_code == 0) {
        ++s;
        numcopy(half, d);
    }
    int rounds = lib.prime_rounds < 100 ? lib.prime_rounds : 100;
    const int bits = log2(x);
    // Longer numbers need fewer rounds for the same confidence.
    if (bits > 220) rounds = 10 * rounds / (bits - 210) + 1;
    for (int j = 1; j <= rounds; ++j)
        if (!strong_round(x, lib.small_primes[j], d, s, x_minus_1)) return 0;
    return 1;
}

void nxprime(bignum x, bignum y) {
    traced routine(TRACE_NXPRIME);
    if (!routine) return;
    numcopy(x, y);
    if (numint(y) < 2) {
        intset(2, y);
        return;
    }
    std::int16_t step = is_odd(y) ? 2 : 1;
    do {
        incr(y, step, y);
        step = 2;
    } while (!isprime(y) && lib.err_code == 0);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

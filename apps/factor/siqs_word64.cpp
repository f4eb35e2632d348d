// Primality and splitting of the sieve's cofactors of up to two words, in
// machine arithmetic: they are far too many to pass through the library.
#include "siqs.h"

#include <numeric>

namespace {

using u128 = unsigned __int128;

std::uint64_t mulmod64(std::uint64_t a, std::uint64_t b, std::uint64_t n) {
    return static_cast<std::uint64_t>(static_cast<u128>(a) * b % n);
}

std::uint64_t powmod64(std::uint64_t a, std::uint64_t e, std::uint64_t n) {
    std::uint64_t r = 1;
    for (a %= n; e != 0; e >>= 1, a = mulmod64(a, a, n))
        if (e & 1) r = mulmod64(r, a, n);
    return r;
}

// Whether n passes the strong probable-prime test to base a (n odd, n > a).
bool strong_probable_prime(std::uint64_t n, std::uint64_t a) {
    std::uint64_t d = n - 1;
    int s = 0;
    for (; (d & 1) == 0; d >>= 1) ++s;
    std::uint64_t x = powmod64(a, d, n);
    if (x == 1 || x == n - 1) return true;
    for (int i = 1; i < s; ++i) {
        x = mulmod64(x, x, n);
        if (x == n - 1) return true;
    }
    return false;
}

}  // namespace

bool is_prime64(std::uint64_t n) {
    if (n < 2) return false;
    // These bases decide every n below 2^64.
    for (std::uint64_t a : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
        if (n == a) return true;
        if (n % a == 0) return false;
        if (!strong_probable_prime(n, a)) return false;
    }
    return true;
}

std::uint64_t rho64(std::uint64_t n) {
    // Brent's cycle search on x^2 + c, the differences multiplied in
    // batches of 64 before each gcd; a batch that overshoots is stepped again.
    for (std::uint64_t c = 1; c < 8; ++c) {
        const auto f = [n, c](std::uint64_t v) { return (mulmod64(v, v, n) + c) % n; };
        std::uint64_t y = 2, x = 2, ys = 2, q = 1, g = 1;
        for (std::uint64_t r = 1; g == 1 && r < (1u << 20); r <<= 1) {
            x = y;
            for (std::uint64_t i = 0; i < r; ++i) y = f(y);
            for (std::uint64_t k = 0; k < r && g == 1; k += 64) {
                ys = y;
                for (std::uint64_t i = 0; i < std::min<std::uint64_t>(64, r - k); ++i) {
                    y = f(y);
                    q = mulmod64(q, x > y ? x - y : y - x, n);
                }
                g = std::gcd(q, n);
            }
        }
        if (g == n) {
            do {
                ys = f(ys);
                g = std::gcd(x > ys ? x - ys : ys - x, n);
            } while (g == 1);
        }
        if (g != 1 && g != n) return g;
    }
    return 0;
}

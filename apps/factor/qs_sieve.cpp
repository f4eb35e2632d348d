// The sieve proper: a new polynomial with D prime, its roots modulo every
// factor-base prime, and the byte sieve over one block with its threshold scan.
#include "qs_state.h"

#include <algorithm>
#include <bit>

#include <cassert>
#include <cstring>

using namespace korvex;

namespace {

// Arithmetic modulo an odd d < 2^31 in Montgomery form with R = 2^32: a
// product costs three multiplications and no division.
struct montgomery {
    std::uint32_t d, neg_inv, r2;  // neg_inv = -1/d mod R, r2 = R^2 mod d

    explicit montgomery(std::uint32_t modulus) : d(modulus) {
        neg_inv = 0u - inverse_mod_2k(modulus);
        r2 = static_cast<std::uint32_t>((~std::uint64_t{0} % modulus + 1) % modulus);
    }
    // a b / R mod d, for a < d and b < 2^32.
    std::uint32_t mul(std::uint32_t a, std::uint32_t b) const {
        const std::uint64_t t = std::uint64_t{a} * b;
        const std::uint32_t m = static_cast<std::uint32_t>(t) * neg_inv;
        const std::uint64_t r = (t + std::uint64_t{m} * d) >> 32;
        return static_cast<std::uint32_t>(r >= d ? r - d : r);
    }
    // a^e mod d for a < d, e > 0, in ordinary form.
    std::uint32_t pow(std::uint32_t a, std::uint32_t e) const {
        const std::uint32_t base = mul(a, r2);
        std::uint32_t x = base;
        for (int bit = std::bit_width(e) - 2; bit >= 0; --bit) {
            x = mul(x, x);
            if ((e >> bit) & 1) x = mul(x, base);
        }
        return mul(x, 1);
    }
};

// Whether d has a prime factor below 30 (and is not that prime itself).
bool has_tiny_factor(std::uint32_t d) {
    for (std::uint32_t p : {3u, 5u, 7u, 11u, 13u, 17u, 19u, 23u, 29u})
        if (d % p == 0 && d != p) return true;
    return false;
}

// The next D = 3 (mod 4) above the current one that is prime and has kN as a
// quadratic residue. Cheap tests first: divisibility by tiny primes, then the
// Euler test (one word power); only the survivors meet the primality test.
std::uint32_t next_d(std::uint32_t d) {
    for (;;) {
        d += 4;
        assert(d < 0x80000000u);
        if (has_tiny_factor(d)) continue;
        if (montgomery(d).pow(qs_word_mod(qs.kn, d), (d - 1) / 2) != 1) continue;
        if (qs_passes_one_round(d)) break;
    }
    longset(static_cast<std::int32_t>(d), qs.d);
    return d;
}

// B with B^2 = kN (mod D^2): the square root modulo D (D = 3 mod 4) lifted by
// one Newton step. Leaves A = D^2, B and DINV = 1/D mod kN in their numbers.
void make_coefficients(std::uint32_t d) {
    const mpword root = montgomery(d).pow(qs_word_mod(qs.kn, d), (d + 1) / 4);
    longset(static_cast<std::int32_t>(root), qs.b);
    multiply(qs.b, qs.b, qs.t);
    subtract(qs.kn, qs.t, qs.t);
    divide(qs.t, qs.d, qs.t);  // (kN - root^2) / D, exact
    const mpword w = static_cast<mpword>(
        std::uint64_t{wordinvmod(static_cast<mpword>(2 * std::uint64_t{root} % d), d)} * qs_word_mod(qs.t, d) % d);
    qs.d_word = d;
    qs.b_word = root + std::uint64_t{w} * d;
    longset(static_cast<std::int32_t>(w), qs.t);
    multiply(qs.t, qs.d, qs.t);
    add(qs.b, qs.t, qs.b);
    multiply(qs.d, qs.d, qs.a);
    xgcd(qs.d, qs.kn, qs.dinv, qs.dinv, qs.dinv);
}

// 1/D mod p for every factor-base prime p other than D itself (left 0), from
// a single inverse modulo D: the inverses u of the primes modulo D come out
// of their running products (Montgomery's batch inversion), and then
// p u - 1 = D v gives 1/D = -v (mod p).
void inverses_of_d(std::uint32_t d, std::array<std::uint32_t, qs_columns>& dinv) {
    const montgomery mont(d);
    // The running products, each step one factor of 1/R further: a prime
    // equal to D takes part as 1.
    std::array<std::uint32_t, qs_columns> product;
    auto factor = [&](int c) {
        const std::uint32_t p = static_cast<std::uint16_t>(qs.fb_primes[c]);
        return p == d ? 1u : p;
    };
    product[1] = factor(1) % d;
    for (int c = 2; c <= qs.nfb; ++c) product[c] = mont.mul(product[c - 1], factor(c));
    // inv = R^(c-1) / (p_1 ... p_c) on entry to step c; stepping down strips p_c.
    std::uint32_t inv = wordinvmod(product[qs.nfb], d);
    const std::uint64_t exact = inverse_mod_2k(std::uint64_t{d});  // multiplying by it divides exactly by d
    for (int c = qs.nfb; c >= 1; --c) {
        const std::uint32_t u = c > 1 ? mont.mul(inv, product[c - 1]) : inv;
        if (c > 1) inv = mont.mul(inv, factor(c));
        const std::uint32_t p = static_cast<std::uint16_t>(qs.fb_primes[c]);
        if (p == d) {
            dinv[c] = 0;
            continue;
        }
        const std::uint64_t v = (std::uint64_t{p} * u - 1) * exact;  // exact quotient, below p
        dinv[c] = p - static_cast<std::uint32_t>(v);
    }
}

// Roots x = (+-sqrt(kN) - B) / A of the polynomial modulo each prime, and the
// first sieve positions in the lowest block, at x = -M. A prime that divides
// A (D itself) gets both roots 0.
void make_roots() {
    std::array<std::uint32_t, qs_columns> dinv;
    inverses_of_d(qs.d_word, dinv);
    for (int c = 1; c <= qs.nfb; ++c) {
        const std::uint32_t p = static_cast<std::uint16_t>(qs.fb_primes[c]);
        const std::uint32_t ai = dinv[c] * dinv[c] % p;
        const std::uint32_t b = static_cast<std::uint32_t>(qs.b_word % p);
        const std::uint32_t s = qs.fb_sqrt[c];
        const std::uint32_t r1 = (s + p - b) * ai % p;
        const std::uint32_t r2 = (2 * p - b - s) * ai % p;
        qs.fb_root1[c] = r1;
        qs.fb_root2[c] = r2;
        // x = -M + j is a root for j = root + M (mod p).
        const std::uint32_t m = qs.fb_m_mod[c];
        qs.next1[c] = r1 + m < p ? r1 + m : r1 + m - p;
        qs.next2[c] = r2 + m < p ? r2 + m : r2 + m - p;
    }
}

// Adds logp at j, j + p, ... below end, and at the second root's positions
// too when the roots differ.
void add_hits(std::uint8_t* buf, std::uint32_t end, std::uint32_t p, std::uint8_t logp, std::uint32_t j1,
              std::uint32_t j2) {
    for (std::uint32_t j = j1; j < end; j += p) buf[j] += logp;
    if (j2 != j1)
        for (std::uint32_t j = j2; j < end; j += p) buf[j] += logp;
}

// Fills buf[period .. length) with copies of buf[0 .. period).
void repeat(std::uint8_t* buf, std::uint32_t period, std::uint32_t length) {
    for (std::uint32_t have = period; have < length; have *= 2)
        std::memcpy(buf + have, buf, std::min(have, length - have));
}

// Builds a pattern a prime at a time: the period so far is repeated p times
// and p's positions (from x = -M) added; then the whole is repeated far
// enough that a block can be taken from any phase. Its bytes start at
// `start`.
void make_pattern(qs_pattern& pattern, std::uint8_t start) {
    std::uint8_t* bytes = pattern.bytes.data();
    bytes[0] = start;
    std::uint32_t period = 1;
    for (int c = pattern.first; c <= pattern.last; ++c) {
        const std::uint32_t p = static_cast<std::uint16_t>(qs.fb_primes[c]);
        repeat(bytes, period, period * p);
        period *= p;
        add_hits(bytes, period, p, qs.fb_logp[c], qs.next1[c], qs.next2[c]);
    }
    repeat(bytes, period, period + qs_block - 1);
    pattern.phase = 0;
}

// Adds logp at the positions of both roots of p in the block, and moves the
// roots on to their first positions in the next block. The two roots are
// walked as one, the second a fixed gap after the first, two steps of p a
// turn.
void sieve_prime(std::uint8_t* buf, std::size_t p, std::uint8_t logp, std::uint32_t& next1, std::uint32_t& next2) {
    std::size_t j = std::min(next1, next2);
    const std::size_t gap = std::max(next1, next2) - j;
    if (gap == 0) {
        for (; j < qs_block; j += p) buf[j] += logp;
        next1 = next2 = static_cast<std::uint32_t>(j - qs_block);
        return;
    }
    std::uint8_t* second = buf + gap;
    const std::size_t stop = qs_block - gap;  // j < stop: both positions in the block
    for (; j + p < stop; j += 2 * p) {
        buf[j] += logp;
        second[j] += logp;
        buf[j + p] += logp;
        second[j + p] += logp;
    }
    if (j < stop) {
        buf[j] += logp;
        second[j] += logp;
        j += p;
    }
    next2 = static_cast<std::uint32_t>(j + gap - qs_block);
    if (j < qs_block) {
        buf[j] += logp;
        j += p;
    }
    next1 = static_cast<std::uint32_t>(j - qs_block);
}

// The start of a block: the sum of the three patterns at their phases.
void sum_patterns(std::uint8_t* __restrict buf, const std::uint8_t* __restrict a, const std::uint8_t* __restrict b,
                  const std::uint8_t* __restrict c) {
    for (int j = 0; j < qs_block; ++j) buf[j] = static_cast<std::uint8_t>(a[j] + b[j] + c[j]);
}

std::uint64_t load_word(const std::uint8_t* at) {
    std::uint64_t w;
    std::memcpy(&w, at, sizeof w);
    return w;
}

}  // namespace

bool qs_passes_one_round(std::uint32_t d) {
    if (d <= 1) return false;
    if (lib.small_primes == nullptr) gprime(1000);
    for (const std::int16_t* t = lib.small_primes; *t != 0; ++t) {
        const auto p = static_cast<std::uint32_t>(*t);
        if (d % p == 0) return d == p;
        if (d / p <= p) return true;
    }
    std::uint32_t q = d - 1;
    int s = 0;
    for (; q % 2 == 0; q /= 2) ++s;
    const montgomery mont(d);
    std::uint32_t y = mont.pow(static_cast<std::uint32_t>(lib.small_primes[1]), q);
    if (y == 1) return true;
    for (int i = 0;; ++i) {
        if (y == d - 1) return true;
        if ((i > 0 && y == 1) || i + 1 == s) return false;
        y = mont.pow(y, 2);
    }
}

void qs_new_polynomial() {
    make_coefficients(next_d(qs.d_word));
    make_roots();
    // The bytes start at 128 - threshold, so a position reaches the threshold
    // exactly when its top bit is set: the scan tests many bytes at a time.
    // The first pattern brings that start.
    make_pattern(qs.patterns[0], static_cast<std::uint8_t>((128 - qs.threshold) & 0xFF));
    make_pattern(qs.patterns[1], 0);
    make_pattern(qs.patterns[2], 0);
}

void qs_start_polynomials(std::int32_t m) {
    // D near the fourth root of 2kN / M^2, so that A = D^2 is about sqrt(2kN) / M
    // and |Q(x)| stays below about M sqrt(kN / 2) over the interval.
    premult(qs.kn, 2, qs.t);
    nroot(qs.t, 2, qs.t);
    longset(m, qs.d);
    divide(qs.t, qs.d, qs.t);
    nroot(qs.t, 2, qs.t);
    assert(numwords(qs.t) <= 1);
    std::uint32_t d = numwords(qs.t) == 0 ? 0 : qs.t[1];
    if (d % 2 == 0) ++d;
    if (d % 4 == 1) d += 2;
    qs.d_word = d;
}

void qs_sieve_block() {
    std::uint8_t* buf = qs.sieve_buf.data();
    auto& [a, b, c] = qs.patterns;
    sum_patterns(buf, a.bytes.data() + a.phase, b.bytes.data() + b.phase, c.bytes.data() + c.phase);
    for (qs_pattern& pattern : qs.patterns) pattern.phase = (pattern.phase + qs_block) % pattern.period;
    for (int i = qs.sieved_from; i <= qs.nfb; ++i)
        sieve_prime(buf, static_cast<std::uint16_t>(qs.fb_primes[i]), qs.fb_logp[i], qs.next1[i], qs.next2[i]);
}

int qs_next_candidate(int from) {
    // Byte by byte up to a word boundary, then a chunk of four words at a
    // time while nothing is set in it, then word by word to the position.
    const std::uint8_t* buf = qs.sieve_buf.data();
    constexpr std::uint64_t top_bits = 0x8080808080808080ull;
    constexpr int chunk = 32;
    int j = from;
    for (; j % 8 != 0 && j < qs_block; ++j)
        if (buf[j] & 0x80) return j;
    for (; j + chunk <= qs_block; j += chunk) {
        const std::uint8_t* at = buf + j;
        if (((load_word(at) | load_word(at + 8) | load_word(at + 16) | load_word(at + 24)) & top_bits) != 0) break;
    }
    for (; j < qs_block; j += 8) {
        if ((load_word(buf + j) & top_bits) == 0) continue;
        for (int i = 0; i < 8; ++i)
            if (buf[j + i] & 0x80) return j + i;
    }
    return qs_block;
}

// Polynomials of the self-initialising sieve. A is a product of s factor-base
// primes near sqrt(2 kN) / M; each B = +-B_1 +- ... + B_s solves B^2 = kN
// (mod A), and stepping through the signs in Gray-code order changes one term
// at a time, so the roots of the next polynomial are one addition away.
#include "siqs.h"

#include <algorithm>
#include <cmath>
#include <random>

using namespace korvex;

namespace {

std::mt19937 rng(12345);  // fixed seed: every run prints the same lines

std::uint32_t mulmod32(std::uint32_t a, std::uint32_t b, std::uint32_t p) {
    return static_cast<std::uint32_t>(std::uint64_t{a} * b % p);
}

// Factor-base index of the prime nearest to 2^bits among the usable ones, or
// -1 when that prime would be far from it.
int nearest_prime_index(double bits, const std::vector<int>& taken) {
    const double want = std::exp2(bits);
    const auto at = std::lower_bound(sq.prime.begin() + sq.sieve_from, sq.prime.end(),
                                     static_cast<std::uint32_t>(std::min(want, 4e9)));
    int best = -1;
    double best_gap = 0.3;  // bits
    const int centre = static_cast<int>(at - sq.prime.begin());
    for (int i = std::max(sq.sieve_from, centre - 8); i < std::min(sq.fb, centre + 8); ++i) {
        if (sq.sqrt_kn[i] == 0 || std::find(taken.begin(), taken.end(), i) != taken.end()) continue;
        const double gap = std::fabs(std::log2(static_cast<double>(sq.prime[i])) - bits);
        if (gap < best_gap) {
            best_gap = gap;
            best = i;
        }
    }
    return best;
}

// Up to 100 tries at a new set of s primes for A: s - 1 from the band of
// `span` factor-base indices at `from`, the last to bring log2 A near log_a.
// Empty when every try failed or gave an A already used.
std::vector<int> choose_in_band(int from, int span, int s, double log_a) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::vector<int> taken;
        double bits = 0;
        for (int tries = 0; static_cast<int>(taken.size()) < s - 1 && tries < 1000; ++tries) {
            const int i = std::min(sq.fb - 1, from + static_cast<int>(rng() % span));
            if (sq.sqrt_kn[i] == 0 || std::find(taken.begin(), taken.end(), i) != taken.end()) continue;
            taken.push_back(i);
            bits += std::log2(static_cast<double>(sq.prime[i]));
        }
        const int last = nearest_prime_index(log_a - bits, taken);
        if (last < 0) continue;
        taken.push_back(last);
        std::sort(taken.begin(), taken.end());
        if (sq.used_a.insert(taken).second) return taken;
    }
    return {};
}

// Chooses the factor-base indices of the primes of A: s - 1 at random from a
// band around the typical size, the last one to bring A near its target.
std::vector<int> choose_a_primes() {
    const double log_a = 0.5 * (log2(sq.n) + std::log2(sq.k) + 1.0) - std::log2(static_cast<double>(sq.m));
    const double top = std::log2(static_cast<double>(sq.prime[sq.fb - 1]));
    const double low = std::log2(static_cast<double>(sq.prime[sq.sieve_from]));
    // Primes of about 11 bits give many polynomials an A, within the factor base.
    const double q_bits = std::clamp(11.0, low + 1.0, std::max(low + 1.0, top - 1.0));
    const int s = std::clamp(static_cast<int>(std::lround(log_a / q_bits)), 2, siqs_max_a_primes);
    const double each = log_a / s;
    // The band widens whenever its choices run out.
    for (double width = 0.7;; width += 0.3) {
        const auto lo = std::lower_bound(sq.prime.begin() + sq.sieve_from, sq.prime.end(),
                                         static_cast<std::uint32_t>(std::exp2(each - width)));
        const auto hi = std::upper_bound(lo, sq.prime.end(), static_cast<std::uint32_t>(std::exp2(each + width)));
        if (std::vector<int> a = choose_in_band(static_cast<int>(lo - sq.prime.begin()),
                                                std::max(1, static_cast<int>(hi - lo)), s, log_a);
            !a.empty())
            return a;
    }
}

// floor(kN / A) into kq: with N = q1 A + r1 and k r1 = q2 A + r2 it is k q1 + q2,
// found without forming kN, which need not fit a number.
void set_kn_quotient() {
    numcopy(sq.n, sq.t);
    divide(sq.t, sq.a, sq.kq);
    premult(sq.t, static_cast<std::int16_t>(sq.k), sq.t);
    divide(sq.t, sq.a, sq.u);
    premult(sq.kq, static_cast<std::int16_t>(sq.k), sq.kq);
    add(sq.kq, sq.u, sq.kq);
}

// C = (B^2 - kN) / A for the current B, exact since B^2 = kN (mod A).
void set_c() {
    multiply(sq.b, sq.b, sq.t);
    divide(sq.t, sq.a, sq.c);
    subtract(sq.c, sq.kq, sq.c);
}

// B mod p, for B of either sign.
std::uint32_t b_mod(std::uint32_t p) {
    const std::uint32_t r = siqs_mod(sq.b, p);
    return numsign(sq.b) < 0 && r != 0 ? p - r : r;
}

}  // namespace

void siqs_new_a() {
    const std::vector<int> idx = choose_a_primes();
    sq.s = static_cast<int>(idx.size());
    std::fill(sq.skip.begin(), sq.skip.end(), 0);
    intset(1, sq.a);
    for (int l = 0; l < sq.s; ++l) {
        sq.a_index[l] = idx[l];
        sq.skip[idx[l]] = 1;
        wordmul(sq.a, sq.prime[idx[l]], sq.a);
    }
    set_kn_quotient();

    // B_l = (A / q_l) gamma with gamma = sqrt(kN) (A / q_l)^-1 mod q_l.
    intset(0, sq.b);
    for (int l = 0; l < sq.s; ++l) {
        const std::uint32_t q = sq.prime[idx[l]];
        worddiv(sq.a, q, sq.bl[l]);
        std::uint32_t gamma = mulmod32(sq.sqrt_kn[idx[l]], wordinvmod(siqs_mod(sq.bl[l], q), q), q);
        if (gamma > q / 2) gamma = q - gamma;
        wordmul(sq.bl[l], gamma, sq.bl[l]);
        add(sq.b, sq.bl[l], sq.b);
    }
    set_c();

    for (int i = 1; i < sq.fb; ++i) {
        const std::uint32_t p = sq.prime[i];
        if (sq.sqrt_kn[i] == 0) sq.skip[i] = 1;  // p divides k: a single root, only tried
        if (sq.skip[i] || i < sq.sieve_from) continue;
        const std::uint32_t ainv = wordinvmod(siqs_mod(sq.a, p), p);
        sq.ainv[i] = ainv;
        const std::uint32_t bm = b_mod(p);
        const std::uint32_t t = sq.sqrt_kn[i];
        sq.root1[i] = mulmod32(ainv, (t + p - bm) % p, p);
        sq.root2[i] = mulmod32(ainv, (2 * p - t - bm) % p, p);
        for (int l = 0; l < sq.s; ++l)
            sq.bainv[static_cast<std::size_t>(l) * sq.fb + i] = mulmod32(2 * siqs_mod(sq.bl[l], p) % p, ainv, p);
    }
}

void siqs_next_b(unsigned i) {
    const unsigned next = i + 1;
    const int l = __builtin_ctz(next);
    // The sign of B_l in B number i + 1: bit l of its Gray code.
    const bool now_negative = (((next ^ (next >> 1)) >> l) & 1) != 0;
    premult(sq.bl[l], 2, sq.t);
    if (now_negative)
        subtract(sq.b, sq.t, sq.b);
    else
        add(sq.b, sq.t, sq.b);
    set_c();
    // root = (+-t - B) / A, so B - 2 B_l moves it up by 2 B_l / A.
    const std::uint32_t* step = &sq.bainv[static_cast<std::size_t>(l) * sq.fb];
    for (int j = sq.sieve_from; j < sq.fb; ++j) {
        if (sq.skip[j]) continue;
        const std::uint32_t p = sq.prime[j];
        const std::uint32_t d = now_negative ? step[j] : p - step[j];
        std::uint32_t r1 = sq.root1[j] + d, r2 = sq.root2[j] + d;
        if (r1 >= p) r1 -= p;
        if (r2 >= p) r2 -= p;
        sq.root1[j] = r1;
        sq.root2[j] = r2;
    }
}

// Set-up of the self-initialising sieve: sizes for the number, the
// Knuth-Schroeppel multiplier, the factor base and every table, each
// allocated once here for the whole run.
#include "siqs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace korvex;

siqs_state sq;

namespace {

// Sizes by the number's bit length, measured on this program: between two
// rows the values are interpolated.
struct params_row {
    int bits;
    siqs_params par;
};
constexpr params_row params_table[] = {
    {60, {100, 1, 30, 4, false}},    {100, {200, 1, 30, 8, false}},   {130, {500, 1, 40, 12, false}},
    {150, {900, 1, 50, 16, false}},  {166, {1200, 1, 60, 18, false}}, {183, {2000, 1, 70, 20, false}},
    {200, {2800, 1, 80, 20, false}}, {216, {4500, 1, 90, 6, true}},   {233, {6500, 2, 100, 6, true}},
    {249, {9500, 2, 110, 6, true}},  {260, {12000, 3, 120, 6, true}},
};

// The multipliers tried: the squarefree numbers below 75.
constexpr int multipliers[] = {1,  2,  3,  5,  6,  7,  10, 11, 13, 14, 15, 17, 19, 21, 22, 23,
                               26, 29, 30, 31, 33, 34, 35, 37, 38, 39, 41, 42, 43, 46, 47, 51,
                               53, 55, 57, 58, 59, 61, 62, 65, 66, 67, 69, 70, 71, 73};

// The odd primes below `bound`, by the sieve of Eratosthenes.
std::vector<std::uint32_t> odd_primes_below(std::uint32_t bound) {
    std::vector<std::uint8_t> composite(bound, 0);
    std::vector<std::uint32_t> primes;
    for (std::uint32_t i = 3; i < bound; i += 2) {
        if (composite[i]) continue;
        primes.push_back(i);
        for (std::uint64_t j = std::uint64_t{i} * i; j < bound; j += 2 * i) composite[j] = 1;
    }
    return primes;
}

// a^e mod p.
std::uint32_t powmod32(std::uint32_t a, std::uint32_t e, std::uint32_t p) {
    std::uint64_t r = 1, b = a % p;
    for (; e != 0; e >>= 1, b = b * b % p)
        if (e & 1) r = r * b % p;
    return static_cast<std::uint32_t>(r);
}

bool is_residue(std::uint32_t a, std::uint32_t p) { return a == 0 || powmod32(a, (p - 1) / 2, p) == 1; }

// Knuth-Schroeppel score of kN: the expected log contribution of the small
// primes to a sieve value, less half the log of k, which the values grow by.
double multiplier_score(int k, const std::vector<std::uint32_t>& primes) {
    const std::uint32_t kn8 = static_cast<std::uint32_t>(k) * (sq.n[1] & 7) % 8;
    double f = kn8 == 1 ? 2.0 : kn8 == 5 ? 1.0 : 0.5;
    f *= std::log(2.0);
    f -= std::log(static_cast<double>(k)) / 2.0;
    for (std::size_t i = 0; i < primes.size() && primes[i] < 2000; ++i) {
        const std::uint32_t p = primes[i];
        const double lnp = std::log(static_cast<double>(p));
        const std::uint32_t r = static_cast<std::uint32_t>(std::uint64_t{siqs_mod(sq.n, p)} * k % p);
        if (r == 0)
            f += lnp / p;
        else if (is_residue(r, p))
            f += 2.0 * lnp / (p - 1);
    }
    return f;
}

void choose_multiplier(const std::vector<std::uint32_t>& primes) {
    double best = -1e9;
    for (int k : multipliers) {
        const double f = multiplier_score(k, primes);
        if (f > best) {
            best = f;
            sq.k = k;
        }
    }
}

// Factor base for kN: the sign, 2, then the odd primes with kN a square.
void fill_factor_base(const std::vector<std::uint32_t>& primes) {
    sq.prime = {1, 2};
    sq.sqrt_kn = {0, static_cast<std::uint32_t>(sq.k * (sq.n[1] & 1) % 2)};
    for (std::uint32_t p : primes) {
        if (static_cast<int>(sq.prime.size()) > sq.par.fb_size) break;
        const std::uint32_t r = static_cast<std::uint32_t>(std::uint64_t{siqs_mod(sq.n, p)} * sq.k % p);
        if (!is_residue(r, p)) continue;
        sq.prime.push_back(p);
        sq.sqrt_kn.push_back(r == 0 ? 0 : wordsqrtmod(r, p));
    }
    sq.fb = static_cast<int>(sq.prime.size());
    sq.logp.resize(sq.fb);
    sq.pinv.assign(sq.fb, 0);
    sq.plimit.assign(sq.fb, 0);
    for (int i = 2; i < sq.fb; ++i) {
        const std::uint32_t p = sq.prime[i];
        sq.pinv[i] = inverse_mod_2k(p);
        sq.plimit[i] = 0xffffffffu / p;
    }
    sq.sieve_from = sq.fb;
    for (int i = 0; i < sq.fb; ++i) {
        sq.logp[i] = static_cast<std::uint8_t>(std::lround(std::log2(static_cast<double>(sq.prime[i]))));
        if (sq.sieve_from == sq.fb && sq.prime[i] > 40) sq.sieve_from = i;
    }
}

}  // namespace

siqs_params siqs_params_for(int bits) {
    const int rows = static_cast<int>(std::size(params_table));
    if (bits <= params_table[0].bits) return params_table[0].par;
    for (int i = 1; i < rows; ++i) {
        const params_row& hi = params_table[i];
        if (bits > hi.bits && i < rows - 1) continue;
        const params_row& lo = params_table[i - 1];
        const double f = std::min(1.0, static_cast<double>(bits - lo.bits) / (hi.bits - lo.bits));
        const auto mix = [f](int a, int b) { return static_cast<int>(std::lround(a + f * (b - a))); };
        const siqs_params& near = f < 0.5 ? lo.par : hi.par;
        return {mix(lo.par.fb_size, hi.par.fb_size), near.blocks, mix(lo.par.lp_mult, hi.par.lp_mult),
                mix(lo.par.slack_bits, hi.par.slack_bits), near.two_large};
    }
    return params_table[rows - 1].par;
}

std::uint32_t siqs_mod(bignum x, std::uint32_t p) {
    std::uint64_t r = 0;
    for (int i = numwords(x); i >= 1; --i) r = ((r << 32) | x[i]) % p;
    return static_cast<std::uint32_t>(r);
}

void siqs_setup(const siqs_params& par) {
    sq.par = par;
    // A number split earlier in the run leaves nothing behind.
    sq.used_a.clear();
    sq.rels.clear();
    sq.cycles.clear();
    sq.vertex.clear();
    for (auto* v : {&sq.parent, &sq.parent_rel, &sq.component, &sq.mark}) v->clear();
    sq.mark_stamp = 0;
    // About twice as many primes as wanted: half of them have kN a square.
    const double want = 2.2 * sq.par.fb_size + 100;
    const std::vector<std::uint32_t> primes =
        odd_primes_below(static_cast<std::uint32_t>(want * std::log(want) * 1.25 + 1000));
    choose_multiplier(primes);
    fill_factor_base(primes);

    using korvex_apps::new_number;
    for (auto* b : {&sq.a, &sq.b, &sq.c, &sq.kq, &sq.t, &sq.u, &sq.v, &sq.w}) *b = new_number();
    for (auto& b : sq.bl) b = new_number();
    sq.ainv.assign(sq.fb, 0);
    sq.root1.assign(sq.fb, 0);
    sq.root2.assign(sq.fb, 0);
    sq.next1.assign(sq.fb, 0);
    sq.next2.assign(sq.fb, 0);
    sq.start1.assign(sq.fb, 0);
    sq.start2.assign(sq.fb, 0);
    sq.skip.assign(sq.fb, 0);
    sq.bainv.assign(static_cast<std::size_t>(siqs_max_a_primes) * sq.fb, 0);
    sq.m = sq.par.blocks * siqs_block;
    sq.m_mod.resize(sq.fb);
    for (int i = 1; i < sq.fb; ++i) sq.m_mod[i] = static_cast<std::uint32_t>(sq.m % sq.prime[i]);
    sq.sieve.assign(siqs_block + 8, 0);

    const std::uint64_t pmax = sq.prime[sq.fb - 1];
    const std::uint64_t lp = pmax * static_cast<std::uint64_t>(sq.par.lp_mult);
    sq.lp_bound = static_cast<std::uint32_t>(std::min<std::uint64_t>(lp, 0xffffffffu));
    // Two large primes: cofactors up to the bound to the power 1.8.
    sq.dlp_bound = static_cast<std::uint64_t>(std::pow(static_cast<double>(sq.lp_bound), 1.8));
    // The log of the largest |Q(x)|, about M sqrt(kN / 2), less what the large
    // primes and the unsieved small primes leave to the trial division.
    const double qmax = std::log2(static_cast<double>(sq.m)) + 0.5 * (log2(sq.n) + std::log2(sq.k) - 1.0);
    const double cofactor = static_cast<double>(sq.par.two_large ? sq.dlp_bound : sq.lp_bound);
    sq.threshold = static_cast<int>(qmax - std::log2(cofactor)) - sq.par.slack_bits;
    sq.threshold = std::clamp(sq.threshold, 10, 120);  // the sieve bytes start at 128 - threshold

    sq.max_relations = static_cast<std::uint32_t>(sq.fb) * (sq.par.two_large ? 25 : 12) + 1000;
    sq.rels.reserve(sq.max_relations + sq.fb + 100);
    sq.cycles.reserve(sq.fb + 200);
    sq.vertex.reserve(sq.max_relations + 1);
    for (auto* v : {&sq.parent, &sq.parent_rel, &sq.component, &sq.mark}) v->reserve(sq.max_relations + 1);
}

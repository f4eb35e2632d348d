// Number theory beside GMP: modular powers, the primality test on primes and
// the gcds. The 32-bit build runs at 256 bits (the factoring program's size)
// and 1024 bits; the 16-bit build at 1600 bits (the key issuing program's
// size), with the primality test at 256 bits in both.
#include <korvex.h>

#include <gmp.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "operands.h"
#include "ratio_table.h"

using namespace korvex;
using korvex_bench::random_pair;
using korvex_bench::start;

namespace {

// Each operand set picks the library's capacity with start(bits), then fills x, y and m on both
// sides from a generator seeded with the bit size, so every run and both libraries see the same
// values.
struct operands {
    explicit operands(int bits) {
        start(bits);
        for (bignum* b : {&x, &y, &m, &w, &v}) *b = korvar(0);
        for (mpz_ptr g : {gx, gy, gm, gw, gv}) mpz_init(g);
        std::mt19937_64 rng(static_cast<unsigned>(bits));
        random_pair(rng, bits, false, x, gx);
        random_pair(rng, bits, false, y, gy);
        random_pair(rng, bits, true, m, gm);
        divide(x, m, m);  // a base below the modulus
        // The GMP copy is reduced the same way, so both libraries raise the same base.
        mpz_mod(gx, gx, gm);
    }
    ~operands() {
        for (bignum b : {x, y, m, w, v}) std::free(b);
        for (mpz_ptr g : {gx, gy, gm, gw, gv}) mpz_clear(g);
    }
    bignum x, y, m, w, v;
    mpz_t gx, gy, gm, gw, gv;
};

// The operands are built before the timed loop, so only the power itself is measured; w is
// overwritten on each pass.
void korvex_powmod(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    for (auto _ : state) powmod(o.x, o.y, o.m, o.w);
}
void gmp_powmod(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    for (auto _ : state) mpz_powm(o.gw, o.gx, o.gy, o.gm);
}

// The gcds cycle through 1024 pairs of operands.
struct gcd_operands {
    // Each gcd benchmark steps through these 1024 pairs with next_in_cycle, so the same pair is
    // not timed over and over.
    static constexpr int count = 1024;
    // Members are built in declaration order, and library is declared before the vectors, so it is
    // set up first and torn down last. Moving it below them would reverse that order.
    explicit gcd_operands(int bits) : library(bits), y(count), m(count), gy(count), gm(count) {
        std::mt19937_64 rng(static_cast<unsigned>(bits));
        for (int i = 0; i < count; ++i) {
            random_pair(rng, bits, false, y[i].value, gy[i].value);
            random_pair(rng, bits, true, m[i].value, gm[i].value);
        }
    }
    korvex_bench::session library;
    std::vector<korvex_bench::korvex_number> y, m;
    std::vector<korvex_bench::gmp_integer> gy, gm;
    korvex_bench::korvex_number w, v, x;
    korvex_bench::gmp_integer gw, gv, gx;
};

void korvex_egcd(benchmark::State& state) {
    gcd_operands o(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        // Pair i goes in and the result lands in w, matched against mpz_gcd on the same pair.
        egcd(o.y[i].value, o.m[i].value, o.w.value);
        i = korvex_bench::next_in_cycle(i, gcd_operands::count);
    }
}
void gmp_egcd(benchmark::State& state) {
    gcd_operands o(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        mpz_gcd(o.gw.value, o.gy[i].value, o.gm[i].value);
        i = korvex_bench::next_in_cycle(i, gcd_operands::count);
    }
}
void korvex_xgcd(benchmark::State& state) {
    gcd_operands o(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        xgcd(o.y[i].value, o.m[i].value, o.w.value, o.v.value, o.x.value);
        i = korvex_bench::next_in_cycle(i, gcd_operands::count);
    }
}
void gmp_xgcd(benchmark::State& state) {
    gcd_operands o(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        // In GMP's order the first output is the gcd and the next two are the cofactors.
        mpz_gcdext(o.gx.value, o.gw.value, o.gv.value, o.gy[i].value, o.gm[i].value);
        i = korvex_bench::next_in_cycle(i, gcd_operands::count);
    }
}

// isprime on 256-bit primes: trial division by the primes to 1000 and the
// strong test with 2 bases (the default at that size); GMP with 2 repetitions.
struct prime_operand {
    // The 16-bit build keeps its 1600-bit capacity here, but the prime itself is 256 bits in both
    // builds. gprime(1000) runs once in setup, outside the timed loop.
    prime_operand() {
        start(word_size_bits == 16 ? 1600 : 256);
        p = korvar(0);
        mpz_init(gp);
        std::mt19937_64 rng(256);
        random_pair(rng, 256, true, p, gp);
        // The random value is moved up to the next probable prime, and its words are exported into
        // p.
        mpz_nextprime(gp, gp);
        mpz_export(p + 1, nullptr, -1, sizeof(mpword), 0, 0, gp);
        // The word count is set directly rather than from an export count: 256/16 = 16 words, or
        // 256/32 = 8 words.
        p[0] = static_cast<mpword>(256 / word_size_bits);
        gprime(1000);
    }
    ~prime_operand() {
        std::free(p);
        mpz_clear(gp);
    }
    bignum p;
    mpz_t gp;
};

void korvex_isprime(benchmark::State& state) {
    prime_operand o;
    for (auto _ : state) benchmark::DoNotOptimize(isprime(o.p));
}
void gmp_isprime(benchmark::State& state) {
    prime_operand o;
    for (auto _ : state) benchmark::DoNotOptimize(mpz_probab_prime_p(o.gp, 2));
}

// Every operation is registered at each size label, the korvex run first and then the GMP run with
// the same Arg. isprime is registered once, and its Arg of 256 is never read, because
// prime_operand fixes its own size.
void register_all() {
    const std::vector<int> labels = word_size_bits == 16 ? std::vector<int>{1600} : std::vector<int>{256, 1024, 2048};
    const struct {
        const char* name;
        void (*korvex_run)(benchmark::State&);
        void (*gmp_run)(benchmark::State&);
    } operations[] = {
        {"powmod", korvex_powmod, gmp_powmod}, {"egcd", korvex_egcd, gmp_egcd}, {"xgcd", korvex_xgcd, gmp_xgcd}};
    for (const auto& op : operations) {
        for (int bits : labels) {
            benchmark::RegisterBenchmark((std::string(op.name) + "/korvex").c_str(), op.korvex_run)->Arg(bits);
            benchmark::RegisterBenchmark((std::string(op.name) + "/gmp").c_str(), op.gmp_run)->Arg(bits);
        }
    }
    benchmark::RegisterBenchmark("isprime/korvex", korvex_isprime)->Arg(256);
    benchmark::RegisterBenchmark("isprime/gmp", gmp_isprime)->Arg(256);
}

}  // namespace

// All benchmarks must be registered before run_with_ratio_table runs them.
int main(int argc, char** argv) {
    register_all();
    return korvex_bench::run_with_ratio_table(argc, argv);
}

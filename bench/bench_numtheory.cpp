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
        mpz_mod(gx, gx, gm);
    }
    ~operands() {
        for (bignum b : {x, y, m, w, v}) std::free(b);
        for (mpz_ptr g : {gx, gy, gm, gw, gv}) mpz_clear(g);
    }
    bignum x, y, m, w, v;
    mpz_t gx, gy, gm, gw, gv;
};

void korvex_powmod(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    for (auto _ : state) powmod(o.x, o.y, o.m, o.w);
}
void gmp_powmod(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    for (auto _ : state) mpz_powm(o.gw, o.gx, o.gy, o.gm);
}

// The gcds cycle through many pairs of operands, as real work does: one pair
// repeated lets the branches of either library learn its quotients by heart.
struct gcd_operands {
    static constexpr int count = 1024;
    explicit gcd_operands(int bits) : y(count), m(count), gy(count), gm(count) {
        start(bits);
        for (bignum* b : {&w, &v, &x}) *b = korvar(0);
        mpz_inits(gw, gv, gx, nullptr);
        std::mt19937_64 rng(static_cast<unsigned>(bits));
        for (int i = 0; i < count; ++i) {
            y[i] = korvar(0);
            m[i] = korvar(0);
            mpz_inits(gy[i].value, gm[i].value, nullptr);
            random_pair(rng, bits, false, y[i], gy[i].value);
            random_pair(rng, bits, true, m[i], gm[i].value);
        }
    }
    ~gcd_operands() {
        for (bignum b : {w, v, x}) std::free(b);
        mpz_clears(gw, gv, gx, nullptr);
        for (int i = 0; i < count; ++i) {
            std::free(y[i]);
            std::free(m[i]);
            mpz_clears(gy[i].value, gm[i].value, nullptr);
        }
    }
    gcd_operands(const gcd_operands&) = delete;
    gcd_operands& operator=(const gcd_operands&) = delete;

    struct integer {
        mpz_t value;
    };
    std::vector<bignum> y, m;
    std::vector<integer> gy, gm;
    bignum w, v, x;
    mpz_t gw, gv, gx;
};

void korvex_egcd(benchmark::State& state) {
    gcd_operands o(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        egcd(o.y[i], o.m[i], o.w);
        i = (i + 1) % gcd_operands::count;
    }
}
void gmp_egcd(benchmark::State& state) {
    gcd_operands o(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        mpz_gcd(o.gw, o.gy[i].value, o.gm[i].value);
        i = (i + 1) % gcd_operands::count;
    }
}
void korvex_xgcd(benchmark::State& state) {
    gcd_operands o(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        xgcd(o.y[i], o.m[i], o.w, o.v, o.x);
        i = (i + 1) % gcd_operands::count;
    }
}
void gmp_xgcd(benchmark::State& state) {
    gcd_operands o(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        mpz_gcdext(o.gx, o.gw, o.gv, o.gy[i].value, o.gm[i].value);
        i = (i + 1) % gcd_operands::count;
    }
}

// isprime on 256-bit primes: trial division by the primes to 1000 and the
// strong test with 2 bases (the default at that size); GMP with 2 repetitions.
struct prime_operand {
    prime_operand() {
        start(word_size_bits == 16 ? 1600 : 256);
        p = korvar(0);
        mpz_init(gp);
        std::mt19937_64 rng(256);
        random_pair(rng, 256, true, p, gp);
        mpz_nextprime(gp, gp);
        mpz_export(p + 1, nullptr, -1, sizeof(mpword), 0, 0, gp);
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

int main(int argc, char** argv) {
    register_all();
    return korvex_bench::run_with_ratio_table(argc, argv);
}

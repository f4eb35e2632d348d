// Core arithmetic beside GMP: multiply, square, divide and a modular product
// (mad) at the sizes the programs use. The 32-bit build runs 256, 1024 and
// 4096 bits; the 16-bit build runs 1600 bits (the key issuing program's size),
// where a number holds at most 1600 bits, so its products are of 800-bit
// operands and its division is 1600 by 800 bits.
#include <korvex.h>

#include <gmp.h>

#include <cstdlib>
#include <random>

#include "operands.h"
#include "ratio_table.h"

using namespace korvex;
using korvex_bench::random_pair;
using korvex_bench::start;

namespace {

// Operand sizes in bits for one benchmark size label.
struct sizes {
    int factor_bits;    // each operand of a product, the divisor, the modulus of mad
    int capacity_bits;  // what a number must hold
};

sizes sizes_for(int label_bits) {
    if (word_size_bits == 16) return {label_bits / 2, label_bits};
    return {label_bits, 2 * label_bits};
}

struct operands {
    explicit operands(int label_bits) {
        const sizes s = sizes_for(label_bits);
        start(s.capacity_bits);
        for (bignum* b : {&x, &y, &m, &q, &r, &big}) *b = korvar(0);
        for (mpz_ptr g : {gx, gy, gm, gq, gr, gbig}) mpz_init(g);
        std::mt19937_64 rng(label_bits);
        random_pair(rng, s.factor_bits, false, x, gx);
        random_pair(rng, s.factor_bits, false, y, gy);
        random_pair(rng, s.factor_bits, false, m, gm);
        multiply(x, y, big);
        mpz_mul(gbig, gx, gy);
    }
    ~operands() {
        for (bignum b : {x, y, m, q, r, big}) std::free(b);
        for (mpz_ptr g : {gx, gy, gm, gq, gr, gbig}) mpz_clear(g);
    }
    bignum x, y, m, q, r, big;
    mpz_t gx, gy, gm, gq, gr, gbig;
};

void korvex_multiply(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    for (auto _ : state) multiply(o.x, o.y, o.q);
}
void gmp_multiply(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    for (auto _ : state) mpz_mul(o.gq, o.gx, o.gy);
}
void korvex_square(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    for (auto _ : state) multiply(o.x, o.x, o.q);
}
void gmp_square(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    for (auto _ : state) mpz_mul(o.gq, o.gx, o.gx);
}
void korvex_divide(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        numcopy(o.big, o.r);
        divide(o.r, o.m, o.q);
    }
}
void gmp_divide(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    for (auto _ : state) mpz_tdiv_qr(o.gq, o.gr, o.gbig, o.gm);
}
void korvex_mad(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    divide(o.x, o.m, o.m);  // operands below the modulus, as in modular arithmetic
    divide(o.y, o.m, o.m);
    for (auto _ : state) mad(o.x, o.y, o.y, o.m, o.m, o.r);
}
void gmp_mad(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    mpz_mod(o.gx, o.gx, o.gm);
    mpz_mod(o.gy, o.gy, o.gm);
    for (auto _ : state) {
        mpz_mul(o.gq, o.gx, o.gy);
        mpz_tdiv_r(o.gr, o.gq, o.gm);
    }
}

void register_all() {
    const std::vector<int> labels = word_size_bits == 16 ? std::vector<int>{1600} : std::vector<int>{256, 1024, 4096};
    const struct {
        const char* name;
        void (*korvex_run)(benchmark::State&);
        void (*gmp_run)(benchmark::State&);
    } operations[] = {{"multiply", korvex_multiply, gmp_multiply},
                      {"square", korvex_square, gmp_square},
                      {"divide", korvex_divide, gmp_divide},
                      {"mad", korvex_mad, gmp_mad}};
    for (const auto& op : operations) {
        for (int bits : labels) {
            benchmark::RegisterBenchmark((std::string(op.name) + "/korvex").c_str(), op.korvex_run)
                ->Arg(bits)
                ->MinWarmUpTime(0.1);
            benchmark::RegisterBenchmark((std::string(op.name) + "/gmp").c_str(), op.gmp_run)
                ->Arg(bits)
                ->MinWarmUpTime(0.1);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    return korvex_bench::run_with_ratio_table(argc, argv);
}

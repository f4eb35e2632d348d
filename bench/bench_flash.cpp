// Flash arithmetic beside GMP's rationals: fadd, fmul and fdiv at the
// calculator's size (10 words, 16-bit build) and at 100 words (32-bit build),
// with a smaller and a larger capacity beside each, on operands whose results stay exact and on ones whose results must
// be rounded to the capacity (GMP keeps those exact, which costs it more).
#include <korvex.h>

#include <gmp.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "operands.h"
#include "ratio_table.h"

using namespace korvex;
using korvex_bench::random_pair;

namespace {

// Capacities in words; the second is the one each build is tuned for.
constexpr int capacities_16[] = {4, 10, 40};
constexpr int capacities_32[] = {8, 100, 400};

// x = v, an integer that fits the capacity.
void set_integer(const mpz_t v, bignum x) {
    std::size_t count = 0;
    numzero(x);
    mpz_export(x + 1, &count, -1, sizeof(mpword), 0, 0, v);
    x[0] = static_cast<mpword>(count);
}

// A random fraction with parts of `words` words, reduced, in both forms.
void random_fraction(std::mt19937_64& rng, int words, bignum f, mpq_t g) {
    bignum num = korvar(0), den = korvar(0);
    mpz_t n, d;
    mpz_inits(n, d, nullptr);
    random_pair(rng, words * word_size_bits, false, num, n);
    random_pair(rng, words * word_size_bits, true, den, d);
    mpq_set_num(g, n);
    mpq_set_den(g, d);
    mpq_canonicalize(g);
    set_integer(mpq_numref(g), num);
    set_integer(mpq_denref(g), den);
    fpack(num, den, f);
    mpz_clears(n, d, nullptr);
    std::free(num);
    std::free(den);
}

// Up to 4096 pairs of operands to cycle through, fewer for large
// capacities, so that they stay within a few megabytes.
int operand_pairs(int capacity_words) {
    const int pair_bytes = 2 * capacity_words * static_cast<int>(sizeof(mpword));
    return std::clamp((4 << 20) / pair_bytes, 64, 4096);
}

struct operands {
    // Exact: parts of a quarter of the capacity, so that sums, products and
    // quotients fit. Rounded: operands filling the capacity.
    operands(int capacity_words, bool exact)
        : library(capacity_words * word_size_bits),
          count(operand_pairs(capacity_words)),
          x(count),
          y(count),
          gx(count),
          gy(count) {
        std::mt19937_64 rng(exact ? 1 : 2);
        const int words = exact ? std::max(1, (capacity_words - 1) / 4) : capacity_words / 2;
        for (int i = 0; i < count; ++i) {
            random_fraction(rng, words, x[i].value, gx[i].value);
            random_fraction(rng, words, y[i].value, gy[i].value);
        }
    }
    korvex_bench::session library;
    int count;
    std::vector<korvex_bench::korvex_number> x, y;
    std::vector<korvex_bench::gmp_rational> gx, gy;
    korvex_bench::korvex_number z;
    korvex_bench::gmp_rational gz;
};

template <void (*op)(bignum, bignum, bignum)>
void korvex_run(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)), state.range(1) != 0);
    int i = 0;
    for (auto _ : state) {
        op(o.x[i].value, o.y[i].value, o.z.value);
        i = korvex_bench::next_in_cycle(i, o.count);
    }
}

template <void (*op)(mpq_ptr, mpq_srcptr, mpq_srcptr)>
void gmp_run(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)), state.range(1) != 0);
    int i = 0;
    for (auto _ : state) {
        op(o.gz.value, o.gx[i].value, o.gy[i].value);
        i = korvex_bench::next_in_cycle(i, o.count);
    }
}

void register_all() {
    const struct {
        const char* name;
        void (*korvex)(benchmark::State&);
        void (*gmp)(benchmark::State&);
    } operations[] = {{"fadd", korvex_run<fadd>, gmp_run<mpq_add>},
                      {"fmul", korvex_run<fmul>, gmp_run<mpq_mul>},
                      {"fdiv", korvex_run<fdiv>, gmp_run<mpq_div>}};
    const auto& capacities = word_size_bits == 16 ? capacities_16 : capacities_32;
    for (const auto& op : operations) {
        for (int words : capacities) {
            for (int exact : {1, 0}) {
                const std::string label = std::string(exact ? "exact" : "rounded") + "-" + std::to_string(words) + "w";
                benchmark::RegisterBenchmark((std::string(op.name) + "/korvex/" + label).c_str(), op.korvex)
                    ->Args({words, exact})
                    ->MinWarmUpTime(0.1);
                benchmark::RegisterBenchmark((std::string(op.name) + "/gmp/" + label).c_str(), op.gmp)
                    ->Args({words, exact})
                    ->MinWarmUpTime(0.1);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    return korvex_bench::run_with_ratio_table(argc, argv);
}

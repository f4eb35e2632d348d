// Writing and reading a number in base 10, beside GMP's mpz_get_str and
// mpz_set_str: 1600 bits in the 16-bit build, 256 bits in the 32-bit build.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <korvex.h>

#include <cstdlib>
#include <string>

#include "ratio_table.h"

namespace {

using namespace korvex;

constexpr int value_bits = word_size_bits == 16 ? 1600 : 256;
// Room for the value in base-10 words as well: reading is bounded by
// max_words words of the text base.
constexpr std::int16_t library_bytes = word_size_bits == 16 ? -254 : -64;

// A fixed random value of exactly value_bits bits, as decimal text.
std::string decimal_value() {
    gmp_randstate_t state;
    gmp_randinit_default(state);
    mpz_t v;
    mpz_init(v);
    mpz_urandomb(v, state, value_bits);
    mpz_setbit(v, value_bits - 1);
    std::string text(mpz_sizeinbase(v, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, v);
    text.resize(text.find('\0'));
    mpz_clear(v);
    gmp_randclear(state);
    return text;
}

const std::string text = decimal_value();

bignum library_value() {
    korsys(library_bytes, 0);
    bignum x = korvar(0);
    cinstr(x, text.c_str());
    return x;
}

void korvex_write(benchmark::State& state) {
    bignum x = library_value();
    char out[1024];
    for (auto _ : state) benchmark::DoNotOptimize(cotstr(x, out));
    if (text != out) state.SkipWithError("wrong digits");
    std::free(x);
    kordone();
}

void korvex_read(benchmark::State& state) {
    bignum x = library_value();
    for (auto _ : state) {
        benchmark::DoNotOptimize(cinstr(x, text.c_str()));
        benchmark::ClobberMemory();
    }
    if (lib.err_code != 0) state.SkipWithError("read failed");
    std::free(x);
    kordone();
}

void gmp_write(benchmark::State& state) {
    mpz_t v;
    mpz_init_set_str(v, text.c_str(), 10);
    char out[1024];
    for (auto _ : state) benchmark::DoNotOptimize(mpz_get_str(out, 10, v));
    mpz_clear(v);
}

void gmp_read(benchmark::State& state) {
    mpz_t v;
    mpz_init(v);
    for (auto _ : state) {
        benchmark::DoNotOptimize(mpz_set_str(v, text.c_str(), 10));
        benchmark::ClobberMemory();
    }
    mpz_clear(v);
}

}  // namespace

BENCHMARK(korvex_write)->Name("write_base10/korvex/" + std::to_string(value_bits) + "bit");
BENCHMARK(gmp_write)->Name("write_base10/gmp/" + std::to_string(value_bits) + "bit");
BENCHMARK(korvex_read)->Name("read_base10/korvex/" + std::to_string(value_bits) + "bit");
BENCHMARK(gmp_read)->Name("read_base10/gmp/" + std::to_string(value_bits) + "bit");

int main(int argc, char** argv) { return korvex_bench::run_with_ratio_table(argc, argv); }

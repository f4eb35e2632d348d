// Writing and reading numbers as text beside GMP's mpz_get_str and
// mpz_set_str on the same values: base 10 from 256 to 4096 bits (2032 bits,
// the largest capacity, in the 16-bit build), and a few bases that do not
// share the word base at 1024 bits.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <korvex.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ratio_table.h"

namespace {

using namespace korvex;

// The largest capacity of a build, in words.
constexpr int most_words = word_size_bits == 16 ? 127 : 160;

struct text_case {
    int bits;
    int base;
    std::string text;
};

// A fixed random value of exactly `bits` bits, as text in `base` (GMP's
// digits are the library's up to base 60).
std::string value_text(int bits, int base) {
    gmp_randstate_t state;
    gmp_randinit_default(state);
    gmp_randseed_ui(state, static_cast<unsigned long>(bits) * 100 + static_cast<unsigned long>(base));
    mpz_t v;
    mpz_init(v);
    mpz_urandomb(v, state, static_cast<mp_bitcnt_t>(bits));
    mpz_setbit(v, static_cast<mp_bitcnt_t>(bits - 1));
    std::string text(mpz_sizeinbase(v, base) + 2, '\0');
    mpz_get_str(text.data(), base <= 36 ? -base : base, v);
    text.resize(text.find('\0'));
    mpz_clear(v);
    gmp_randclear(state);
    return text;
}

// A library with room for the value, and for its text in words of the text
// base as well where the capacity allows; x holds the value, set from GMP's
// words (the largest 16-bit value has more decimal words than the capacity,
// which the reader of some versions refuses).
bignum library_value(const text_case& c) {
    mpword text_word = static_cast<mpword>(c.base);
    int per_word = 1;
    while (text_word <= (mpword{1} << (word_size_bits - 1)) / static_cast<mpword>(c.base)) {
        text_word = static_cast<mpword>(text_word * c.base);
        ++per_word;
    }
    const int words = std::max(c.bits / word_size_bits + 1, static_cast<int>(c.text.size()) / per_word + 1);
    korsys(static_cast<std::int16_t>(-std::min(words, most_words) * word_size_bits / 8), 0);
    lib.text_base = static_cast<std::int16_t>(c.base);
    // A refused read is reported beside the figures rather than ending the run.
    lib.soft_errors = 1;
    bignum x = korvar(0);
    mpz_t v;
    mpz_init_set_str(v, c.text.c_str(), c.base);
    std::size_t count = 0;
    mpz_export(x + 1, &count, -1, sizeof(mpword), 0, 0, v);
    x[0] = static_cast<mpword>(count);
    mpz_clear(v);
    return x;
}

void korvex_write(benchmark::State& state, const text_case& c) {
    bignum x = library_value(c);
    std::vector<char> out(c.text.size() + 2);
    for (auto _ : state) benchmark::DoNotOptimize(cotstr(x, out.data()));
    if (lib.err_code != 0 || c.text != out.data()) state.SkipWithError("wrong digits");
    std::free(x);
    kordone();
}

void korvex_read(benchmark::State& state, const text_case& c) {
    bignum x = library_value(c);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cinstr(x, c.text.c_str()));
        benchmark::ClobberMemory();
    }
    if (lib.err_code != 0) state.SkipWithError("read failed");
    std::free(x);
    kordone();
}

void gmp_write(benchmark::State& state, const text_case& c) {
    mpz_t v;
    mpz_init_set_str(v, c.text.c_str(), c.base);
    std::vector<char> out(c.text.size() + 2);
    const int base = c.base <= 36 ? -c.base : c.base;
    for (auto _ : state) benchmark::DoNotOptimize(mpz_get_str(out.data(), base, v));
    mpz_clear(v);
}

void gmp_read(benchmark::State& state, const text_case& c) {
    mpz_t v;
    mpz_init(v);
    for (auto _ : state) {
        benchmark::DoNotOptimize(mpz_set_str(v, c.text.c_str(), c.base));
        benchmark::ClobberMemory();
    }
    mpz_clear(v);
}

std::vector<text_case> cases() {
    std::vector<text_case> list;
    for (int bits : {256, 512, 1024, 2048, 4096}) {
        const int fitting = std::min(bits, most_words * word_size_bits);
        if (fitting < bits && bits > 2048) continue;
        list.push_back({fitting, 10, ""});
    }
    // Reading in the text base is bounded by max_words words of that base:
    // in the 16-bit build 508 decimal digits, the largest value read.
    if (word_size_bits == 16) list.push_back({1680, 10, ""});
    for (int base : {3, 7, 36, 60}) list.push_back({1024, base, ""});
    for (text_case& c : list) c.text = value_text(c.bits, c.base);
    return list;
}

const std::vector<text_case> all_cases = cases();

// True when the library reads the text (some are longer than its bound).
bool readable(const text_case& c) {
    bignum x = library_value(c);
    const bool read = cinstr(x, c.text.c_str()) != 0 && lib.err_code == 0;
    std::free(x);
    kordone();
    return read;
}

void register_all() {
    for (const text_case& c : all_cases) {
        std::string label = "/";
        label += std::to_string(c.bits);
        label += "bit";
        const std::string base = std::to_string(c.base);
        benchmark::RegisterBenchmark(("write_base" + base + "/korvex" + label).c_str(), korvex_write, c);
        benchmark::RegisterBenchmark(("write_base" + base + "/gmp" + label).c_str(), gmp_write, c);
        if (!readable(c)) continue;
        benchmark::RegisterBenchmark(("read_base" + base + "/korvex" + label).c_str(), korvex_read, c);
        benchmark::RegisterBenchmark(("read_base" + base + "/gmp" + label).c_str(), gmp_read, c);
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    return korvex_bench::run_with_ratio_table(argc, argv);
}

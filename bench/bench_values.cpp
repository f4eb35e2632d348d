// The value layer beside the plain routines it is written on: add, multiply
// and flash multiply at 256 and 2048 bits (960 in the 16-bit build) (one result per call, as z = x op y).
#include <korvex.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace korvex;

namespace {

// Operands of `bits` bits for a product that fits: the capacity is twice that.
struct operands {
    explicit operands(int bits) : s(2 * bits + 64) {
        x = (integer(1) << (bits - 1)) + 12345;
        y = (integer(1) << (bits - 2)) + 678901;
        // Fractions of `bits` bits, numerator and denominator about half each.
        const long half = bits / 2;
        fx = flash(pow(integer(3), half * 100 / 159), pow(integer(7), half * 100 / 281));
        fy = flash(pow(integer(5), half * 100 / 233), pow(integer(11), half * 100 / 346));
    }
    session s;
    integer x, y, z;
    flash fx, fy, fz;
};

void plain_add(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    for (auto _ : state) add(o.x.data(), o.y.data(), o.z.data());
}
void value_add(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    for (auto _ : state) o.z = o.x + o.y;
}
void plain_multiply(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    for (auto _ : state) multiply(o.x.data(), o.y.data(), o.z.data());
}
void value_multiply(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    for (auto _ : state) o.z = o.x * o.y;
}
void plain_fmul(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    for (auto _ : state) fmul(o.fx.data(), o.fy.data(), o.fz.data());
}
void value_fmul(benchmark::State& state) {
    operands o(static_cast<int>(state.range(0)));
    for (auto _ : state) o.fz = o.fx * o.fy;
}

// 2048 bits in the 32-bit build; the 16-bit build's numbers hold at most 2032
// bits, so its products are of 960-bit operands.
constexpr int large_bits = word_size_bits == 32 ? 2048 : 960;

}  // namespace

BENCHMARK(plain_add)->Arg(256)->Arg(large_bits);
BENCHMARK(value_add)->Arg(256)->Arg(large_bits);
BENCHMARK(plain_multiply)->Arg(256)->Arg(large_bits);
BENCHMARK(value_multiply)->Arg(256)->Arg(large_bits);
BENCHMARK(plain_fmul)->Arg(256)->Arg(large_bits);
BENCHMARK(value_fmul)->Arg(256)->Arg(large_bits);
BENCHMARK_MAIN();

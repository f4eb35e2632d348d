// Threads, each with its own session, compute at once and get what one
// thread alone gets.
#include <korvex.hpp>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace korvex;

namespace {

// A mix of integer, flash and elementary work whose text depends on every step.
std::string work(int seed) {
    session s(1024 + 64 * seed);
    integer f = 1;
    for (int k = 2; k <= 100 + seed; ++k) f *= k;
    flash h = 0;
    for (int k = 1; k <= 30 + seed; ++k) h += flash(1, k);
    const integer p = next_prime(f % (integer(1) << 200));
    std::string out;
    for (const std::string& part :
         {f.to_string(16), h.to_string(), p.to_string(), pi().to_decimal(100), exp(flash(1, seed + 2)).to_decimal(100)})
        out += part + ' ';
    try {
        (void)(f / (f - f));
    } catch (const error& e) {
        out += std::to_string(e.number());
    }
    return out;
}

TEST(Threads, EachThreadComputesInItsOwnInstance) {
    constexpr int count = 6;
    std::vector<std::string> alone(count), together(count);
    for (int i = 0; i < count; ++i) alone[i] = work(i);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::thread> threads;
        threads.reserve(count);
        for (int i = 0; i < count; ++i) threads.emplace_back([i, &together] { together[i] = work(i); });
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(together, alone);
    }
}

}  // namespace

// Several threads at once, each with its own library instance.
#include <korvex.hpp>

#include <iostream>
#include <string>
#include <thread>
#include <vector>

int main() {
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &results] {
            korvex::session s(512 * (t + 1));  // each thread its own capacity
            korvex::integer f = 1;
            for (int k = 2; k <= 50 * (t + 1); ++k) f *= k;
            results[t] = std::to_string(50 * (t + 1)) + "! has " + std::to_string(f.to_string().size()) + " digits";
        });
    }
    for (std::thread& t : threads) t.join();
    for (const std::string& r : results) std::cout << r << '\n';
}

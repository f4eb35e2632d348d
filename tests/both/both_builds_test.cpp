// One program, both word builds: each half is compiled against one build
// (its own translation unit) and the two give the same results.
#include <cstdlib>
#include <iostream>
#include <string>

std::string factorial_text16(int n);
std::string factorial_text32(int n);

int main() {
    for (int n : {1, 20, 100, 150}) {
        const std::string a = factorial_text16(n), b = factorial_text32(n);
        if (a != b || a.empty()) {
            std::cerr << "FAIL: " << n << "! is " << a << " (16-bit) and " << b << " (32-bit)\n";
            return EXIT_FAILURE;
        }
    }
    std::cout << "both builds: passed\n";
    return EXIT_SUCCESS;
}

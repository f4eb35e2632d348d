// Errors caught: a division by zero and an overflow, after which the program
// goes on.
#include <korvex.hpp>

#include <iostream>

int main() {
    korvex::session s(256);
    const korvex::integer big = korvex::integer(1) << 255;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            const korvex::integer r = attempt == 0 ? big / 0 : big * 2;
            std::cout << r << '\n';
        } catch (const korvex::error& e) {
            std::cout << "error " << e.number() << ": " << e.what() << '\n';
        }
    }
    std::cout << "going on: 2^255 + 1 = " << big + 1 << '\n';
}

// Exact integers: 100!, the exact sum of 1/k for k = 1..50, an inverse and a
// 2048-bit modular power.
#include <korvex.hpp>

#include <iostream>

int main() {
    korvex::session s(4200);  // bits: room for the 2048-bit products
    korvex::integer f = 1;
    for (int k = 2; k <= 100; ++k) f *= k;
    std::cout << "100! = " << f << '\n';
    korvex::flash h = 0;
    for (int k = 1; k <= 50; ++k) h += korvex::flash(1, k);
    std::cout << "H(50) = " << h << (h.exact() ? " (exact)" : " (rounded)") << '\n';
    std::cout << "1/17 mod 3233 = " << *korvex::inverse(17, 3233) << '\n';
    const korvex::integer m = (korvex::integer(1) << 2048) - 159;
    std::cout << "3^(m-1) mod m = " << korvex::powmod(3, m - 1, m) << " for m = 2^2048 - 159\n";
}

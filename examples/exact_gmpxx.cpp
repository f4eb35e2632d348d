// The same program with GMP's C++ classes, for comparison (not built here).
#include <gmpxx.h>

#include <iostream>

int main() {
    mpz_class f = 1;
    for (int k = 2; k <= 100; ++k) f *= k;
    std::cout << "100! = " << f << '\n';
    mpq_class h = 0;
    // Each term 1/k is already in lowest terms, and GMP's rational addition keeps the sum reduced,
    // so h is always exact.
    for (int k = 1; k <= 50; ++k) h += mpq_class(1, k);
    std::cout << "H(50) = " << h << " (exact)\n";
    mpz_class inv, a = 17, n = 3233, r, m = (mpz_class(1) << 2048) - 159, e = m - 1, b = 3;
    // 3233 = 17·190 + 3, and working back gives 17·2092 = 11·3233 + 1, so inv becomes 2092.
    mpz_invert(inv.get_mpz_t(), a.get_mpz_t(), n.get_mpz_t());
    std::cout << "1/17 mod 3233 = " << inv << '\n';
    mpz_powm(r.get_mpz_t(), b.get_mpz_t(), e.get_mpz_t(), m.get_mpz_t());
    std::cout << "3^(m-1) mod m = " << r << " for m = 2^2048 - 159\n";
}

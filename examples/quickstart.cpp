// A first program with KORVEX: multiply two whole numbers read from standard
// input, then add two fractions whose exact sum is too long to keep, so that
// the library rounds it and says so in last_exact.
//
// Build it against an installed KORVEX with CMake (see CMakeLists.txt here) or
// with pkg-config:
//     c++ quickstart.cpp $(pkg-config --cflags --libs korvex32) -o quickstart
#include <korvex.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

using namespace korvex;

int main() {
    // Every number holds up to 50 decimal digits. Library errors (a bad digit,
    // a product that does not fit) are reported and end the program.
    korsys(50, 10);
    bignum a = korvar(0), b = korvar(0), product = korvar(0);

    // Two decimal numbers, one per line.
    cinnum(a, stdin);
    cinnum(b, stdin);
    multiply(a, b, product);
    std::fputs("product: ", stdout);
    cotnum(product, stdout);

    // A fraction keeps numerator and denominator in one number, so the exact
    // sum below (61 digits in all) cannot be kept: it is rounded to the
    // closest fraction that fits, and last_exact drops to 0.
    bignum x = korvar(0), y = korvar(0), sum = korvar(0);
    cinstr(x, "1/100000000000000000039");
    cinstr(y, "1/100000000000000000129");
    fadd(x, y, sum);
    std::fputs("sum: ", stdout);
    cotnum(sum, stdout);
    std::printf("exact: %d\n", lib.last_exact);

    for (bignum n : {a, b, product, x, y, sum}) std::free(n);
    kordone();
    return 0;
}

// n! as decimal text, in whichever word build this file is compiled against;
// the name says which, so that both builds' copies link together.
#include <korvex.hpp>

#include <string>

#define KORVEX_JOIN(a, b) a##b
#define KORVEX_NAME(a, b) KORVEX_JOIN(a, b)

std::string KORVEX_NAME(factorial_text, KORVEX_WORD_BITS)(int n) {
    korvex::session s(1024);
    korvex::integer f = 1;
    for (int k = 2; k <= n; ++k) f *= k;
    // The plain routines too: a bignum of this build.
    korvex::integer g = f;
    korvex::add(g.data(), f.data(), g.data());
    return g == 2 * f ? f.to_string() : "";
}

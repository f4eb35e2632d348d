// factor: prints the prime factors of a number given on the command line, as
// decimal digits or as a formula, trying ever stronger methods in turn.
#include "factor.h"
#include "formula.h"
#include "standard_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace korvex;

namespace {

void print_forms() {
    std::printf("factor <number>\n");
    std::printf("OR\n");
    std::printf("factor -f <formula>\n");
    std::printf("e.g. factor 10000000000000000000000000000000009\n");
    std::printf("or   factor -f 10#34+9\n");
}

[[noreturn]] void usage() {
    std::printf("Incorrect Usage\n");
    print_forms();
    std::exit(1);
}

// The methods are written for targets of at least 2: settle the rest here.
void refuse_below_two() {
    if (numsign(target) < 0) {
        std::fputs("Error - negative number\n", stdout);
        std::exit(1);
    }
    if (numint(target) <= 1) {
        std::fputs("this number has no prime factorisation\n", stdout);
        std::exit(0);
    }
}

void read_target(int argc, char** argv) {
    if (argc == 2) {
        read_plain_number(target, argv[1]);
        return;
    }
    formula_ptr = argv[2];
    formula_val = korvar(0);
    evalformula();
    numcopy(formula_val, target);
    std::free(formula_val);
    formula_val = nullptr;
    std::fputs("factoring ", stdout);
    cotnum(target, stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (korvex_apps::answered_standard_option(argc, argv, "factor", print_forms)) return 0;
    const bool number_form = argc == 2;
    const bool formula_form = argc == 3 && std::strcmp(argv[1], "-f") == 0;
    if (!number_form && !formula_form) usage();

    korsys(-32, 0);  // 256-bit numbers in the full 32-bit word base
    target = korvar(0);
    target_scaled = korvar(0);
    read_target(argc, argv);
    refuse_below_two();

    std::fputs("first trying brute force division by small primes\n", stdout);
    trialdiv();
    std::printf("now trying %d iterations of brent's method\n", 1000);
    brent();

    p2_values = static_cast<bignum*>(std::calloc(p2_table_size, sizeof(bignum)));
    p2_flags = static_cast<std::int16_t*>(std::calloc(p2_table_size, sizeof(std::int16_t)));
    if (p2_values == nullptr || p2_flags == nullptr) liberror(error_out_of_space);
    if (decdigits() > 25) {
        std::fputs("now trying william's (p+1) method 3 times\n", stdout);
        pplus1(4000, 160000, 3);
        std::fputs("now trying pollard's (p-1) method\n", stdout);
        pminus1(10000, 300000);
    }
    if (decdigits() > 35) {
        std::fputs("o.k. you asked for it - lenstra's method using 8 curves\n", stdout);
        ecm(2000, 100000, 8, 3, 100);
    }
    std::free(p2_flags);
    std::free(p2_values);
    p2_flags = nullptr;
    p2_values = nullptr;

    if (const std::int16_t digits = decdigits(); digits < 45) {
        std::fputs("finally - the quadratic sieve\n", stdout);
        qsieve(digits);
    }
    go_further();
}

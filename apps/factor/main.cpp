// factor: prints the prime factors of a number given on the command line, as
// decimal digits or as a formula, trying ever stronger methods in turn.
#include "factor.h"
#include "formula.h"
#include "standard_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace korvex;

namespace {

void print_forms() {
    std::printf("factor <number>\n");
    std::printf("OR\n");
    std::printf("factor -f <formula>\n");
    std::printf("e.g. factor 10000000000000000000000000000000009\n");
    std::printf("or   factor -f 10#34+9\n");
}

void print_usage() {
    std::printf("Incorrect Usage\n");
    print_forms();
}

// The methods are written for targets of at least 2: the rest is settled
// here, with the program's status; nothing for a target of 2 or more.
std::optional<int> settle_below_two() {
    if (numsign(target) < 0) {
        std::fputs("Error - negative number\n", stdout);
        return 1;
    }
    if (numint(target) <= 1) {
        std::fputs("this number has no prime factorisation\n", stdout);
        return 0;
    }
    return std::nullopt;
}

// Reads the number into target; false for a formula that cannot be read.
bool read_target(int argc, char** argv) {
    if (argc == 2) {
        read_plain_number(target, argv[1]);
        return true;
    }
    formula_ptr = argv[2];
    formula_val = korvex_apps::new_number();
    if (!evalformula()) return false;
    numcopy(formula_val, target);
    std::fputs("factoring ", stdout);
    cotnum(target, stdout);
    return true;
}

// The methods in turn, each on what the ones before left, until target is
// split completely.
void factor_target() {
    std::fputs("first trying brute force division by small primes\n", stdout);
    if (trialdiv() == method_result::factored) return;
    std::printf("now trying %d iterations of brent's method\n", 1000);
    if (brent() == method_result::factored) return;

    p2_values = static_cast<bignum*>(std::calloc(p2_table_size, sizeof(bignum)));
    p2_flags = static_cast<std::int16_t*>(std::calloc(p2_table_size, sizeof(std::int16_t)));
    if (p2_values == nullptr || p2_flags == nullptr) liberror(error_out_of_space);
    method_result left = method_result::unfinished;
    if (decdigits() > 25) {
        std::fputs("now trying william's (p+1) method 3 times\n", stdout);
        left = pplus1(4000, 160000, 3);
        if (left == method_result::unfinished) {
            std::fputs("now trying pollard's (p-1) method\n", stdout);
            left = pminus1(10000, 300000);
        }
    }
    if (left == method_result::unfinished && decdigits() > 35) {
        std::fputs("o.k. you asked for it - lenstra's method using 8 curves\n", stdout);
        left = ecm(2000, 100000, 8, 3, 100);
    }
    std::free(p2_flags);
    std::free(p2_values);
    p2_flags = nullptr;
    p2_values = nullptr;
    if (left == method_result::factored) return;

    if (const std::int16_t digits = decdigits(); digits < 45) {
        std::fputs("finally - the quadratic sieve\n", stdout);
        qsieve(digits);
        return;
    }
    go_further();
}

}  // namespace

int main(int argc, char** argv) {
    if (korvex_apps::answered_standard_option(argc, argv, "factor", print_forms)) return 0;
    const bool number_form = argc == 2;
    const bool formula_form = argc == 3 && std::strcmp(argv[1], "-f") == 0;
    if (!number_form && !formula_form) {
        print_usage();
        return 1;
    }

    korsys(-32, 0);  // 256-bit numbers in the full 32-bit word base
    target = korvex_apps::new_number();
    target_scaled = korvex_apps::new_number();
    if (!read_target(argc, argv)) return exit_formula_error;
    if (const std::optional<int> status = settle_below_two()) return *status;

    factor_target();
    // Composite factors printed on the way are split last, each in turn.
    while (take_kept_composite()) go_further();
    return 0;
}

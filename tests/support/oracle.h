// GMP as the test oracle: moving numbers between the library and mpz_class.
#ifndef KORVEX_TEST_ORACLE_H
#define KORVEX_TEST_ORACLE_H

#include <korvex.h>

#include <gmpxx.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace korvex_test {

// The internal base of the running configuration as a GMP integer.
mpz_class internal_base();

// Integer value of x (words in the internal base, sign in the length word).
mpz_class to_mpz(korvex::bignum x);

// x = v; v must fit the number's capacity.
void from_mpz(const mpz_class& v, korvex::bignum x);

// Value of a flash number (an integer gives a whole number), and x = v packed
// as the library packs fractions (v in lowest terms, fitting x's capacity).
mpq_class to_mpq(korvex::bignum x);
void from_mpq(const mpq_class& v, korvex::bignum x);

// A random non-negative value with exactly `words` internal-base words; with
// `extreme` the digits lean towards 0 and the top digit, which is where carries
// and the rare steps of long division hide.
mpz_class random_words(gmp_randclass& rng, int words, bool extreme = false);

// v's text as the library writes it: GMP's digits up to base 60 (upper case
// below base 37), bytes most significant first above (v >= 0 there).
std::string expected_text(const mpz_class& v, int base);

// Digits of base b that one word holds while the library works in b.
int text_word_digits(int base);

// A uniform random value in 0 .. n-1.
unsigned long random_below(gmp_randclass& rng, unsigned long n);

// A library configuration to run a test under.
struct config {
    std::int16_t digits;
    korvex::mpword base;
    const char* name;
};

inline void PrintTo(const config& c, std::ostream* os) { *os << c.name; }

// Configurations that fit the current word build: full base and non-full bases.
std::vector<config> arithmetic_configs();

// Starts the library afresh with the given configuration.
void start_library(const config& c);

}  // namespace korvex_test

#endif

// State and methods shared by the parts of the factoring program. Every method
// works on `target`: it prints each factor it finds, divides it out, and ends
// the program once what is left is prime; a method that gives up returns.
#ifndef FACTOR_FACTOR_H
#define FACTOR_FACTOR_H

#include <korvex.h>

#include <cstdint>

// The number being factored; each method leaves the cofactor of what it found.
extern korvex::bignum target;
// `target` times the normalising factor of `normalise`, the modulus of the
// p+1 and elliptic curve methods (gcds are still taken with `target`).
extern korvex::bignum target_scaled;

// Phase-2 table of the two-phase methods, indexed by odd i from 1 to 1155.
inline constexpr int p2_table_size = 1156;
extern korvex::bignum* p2_values;
extern std::int16_t* p2_flags;

// Trial division by the primes below about 15000.
void trialdiv();
// Brent's variant of Pollard's rho method.
void brent();
// Williams' p+1 and Pollard's p-1 methods.
void pplus1(std::int16_t limit1, std::int32_t limit2, std::int16_t tries);
void pminus1(std::int16_t limit1, std::int32_t limit2);
// Lenstra's elliptic curve method.
void ecm(std::int16_t limit1, std::int32_t limit2, std::int16_t curves);
// The quadratic sieve: runs until it has split `target`, then ends the program.
[[noreturn]] void qsieve(std::int16_t digits);

#endif

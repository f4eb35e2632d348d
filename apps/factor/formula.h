// The formula evaluator of "factor -f": integers, brackets, unary minus and the
// operators # (power), * / % and + -, each level left-associative.
#ifndef FACTOR_FORMULA_H
#define FACTOR_FORMULA_H

#include <korvex.h>

#include "owned_number.h"

// Exit status for a formula that cannot be read.
inline constexpr int exit_formula_error = 20;

// Result of the evaluator; also its scratch number for / and %.
extern korvex_apps::owned_number formula_val;
// Current reading position in the formula text.
extern const char* formula_ptr;

// Evaluates the text at formula_ptr up to its end or a closing bracket (which
// is consumed) and leaves the value in formula_val. False for a malformed
// formula, after its message is printed; the program then ends with
// exit_formula_error.
[[nodiscard]] bool evalformula();

// Apply a pending operator of one precedence level: x = accumulator op x.
// An operator that does not belong to the level leaves x unchanged.
void applypow(korvex::bignum accumulator, korvex::bignum x, char op);
void applymul(korvex::bignum accumulator, korvex::bignum x, char op);
void applyadd(korvex::bignum accumulator, korvex::bignum x, char op);

#endif

// Formula evaluation with one accumulator and one pending operator per
// precedence level, so that a level is folded in as soon as an operator of
// the same or a lower level arrives.
#include "formula.h"

#include <cstdio>

using namespace korvex;
using korvex_apps::new_number;

korvex_apps::owned_number formula_val;
const char* formula_ptr;

namespace {

constexpr char no_operator = '\0';

// Each bracket is evaluated by a nested call, so the depth of brackets is
// bounded well inside the stack; no real formula comes near it.
constexpr int max_open_brackets = 1000;

// Prints why the formula cannot be read; false, for the caller to return.
bool formula_error(const char* message) {
    std::fputs(message, stdout);
    return false;
}

void skip_spaces() {
    while (*formula_ptr == ' ') ++formula_ptr;
}

// Reads a run of decimal digits into x exactly, whatever its length; a value
// past the numbers' capacity ends the program with the library's overflow error.
bool read_literal(bignum x) {
    const char* start = formula_ptr;
    numzero(x);
    for (; *formula_ptr >= '0' && *formula_ptr <= '9'; ++formula_ptr) {
        premult(x, 10, x);
        incr(x, static_cast<std::int16_t>(*formula_ptr - '0'), x);
    }
    return formula_ptr != start || formula_error("Error - invalid number\n");
}

bool evaluate(int open_brackets);

// Reads an optionally negated bracketed formula or literal into x, within
// `open_brackets` brackets.
bool read_operand(bignum x, int open_brackets) {
    skip_spaces();
    const bool negate = *formula_ptr == '-';
    if (negate) ++formula_ptr;
    skip_spaces();
    if (*formula_ptr == '(') {
        ++formula_ptr;
        if (open_brackets == max_open_brackets) return formula_error("Error - brackets nested too deeply\n");
        if (!evaluate(open_brackets + 1)) return false;
        numcopy(formula_val, x);
    } else if (!read_literal(x)) {
        return false;
    }
    if (negate) numneg(x, x);
    return true;
}

constexpr int end_of_formula = -1;
constexpr int invalid_operator = -2;

// Precedence level of an operator character: 2 for #, 1 for * / %, 0 for + -;
// end_of_formula for the end of the text or a closing bracket.
int operator_level(char ch) {
    switch (ch) {
    case '#': return 2;
    case '*':
    case '/':
    case '%': return 1;
    case '+':
    case '-': return 0;
    case '\0':
    case ')': return end_of_formula;
    default: return invalid_operator;
    }
}

// The next character that is not a space; the end of the text is never
// stepped over, so an unclosed bracket ends every level there.
char next_operator() {
    skip_spaces();
    const char ch = *formula_ptr;
    if (ch != '\0') ++formula_ptr;
    return ch;
}

}  // namespace

void applypow(bignum accumulator, bignum x, char op) {
    if (op != '#') return;
    power(accumulator, numint(x), x, x);
}

void applymul(bignum accumulator, bignum x, char op) {
    switch (op) {
    case '*': multiply(accumulator, x, x); break;
    case '/':
        numcopy(accumulator, formula_val);
        divide(formula_val, x, formula_val);
        numcopy(formula_val, x);
        break;
    case '%':
        numcopy(accumulator, formula_val);
        divide(formula_val, x, x);
        numcopy(formula_val, x);
        break;
    default: break;
    }
}

void applyadd(bignum accumulator, bignum x, char op) {
    if (op == '+') add(accumulator, x, x);
    if (op == '-') subtract(accumulator, x, x);
}

namespace {

// The formula up to its end or a closing bracket, within `open_brackets`
// brackets, into formula_val.
bool evaluate(int open_brackets) {
    const auto x = new_number();
    const korvex_apps::owned_number acc[3] = {new_number(), new_number(), new_number()};
    char op[3] = {no_operator, no_operator, no_operator};
    for (;;) {
        if (!read_operand(x, open_brackets)) return false;
        const char ch = next_operator();
        const int level = operator_level(ch);
        if (level == invalid_operator) return formula_error("Error - invalid operator\n");
        // Fold in every pending level at or above the new operator's, from
        // the highest down, then park x as the new operator's left operand.
        applypow(acc[2], x, op[2]);
        if (level < 2) {
            op[2] = no_operator;
            applymul(acc[1], x, op[1]);
        }
        if (level < 1) {
            op[1] = no_operator;
            applyadd(acc[0], x, op[0]);
        }
        if (level == end_of_formula) break;
        numcopy(x, acc[level]);
        op[level] = ch;
    }
    numcopy(x, formula_val);
    return true;
}

}  // namespace

bool evalformula() { return evaluate(0); }

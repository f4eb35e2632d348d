// Digit access in digit_base for the text routines, with positions and counts
// as plain ints so that long numbers in small bases do not wrap.
#ifndef KORVEX_CONVERT_DIGITS_H
#define KORVEX_CONVERT_DIGITS_H

#include "../core/internal.h"

namespace korvex::inline KORVEX_WORD_NAMESPACE {

// Digit i (from 1 at the least significant end) of the integer x; 0 beyond its length.
mpword digit_of(const mpword* x, int i);

// Number of digits of the integer x; 0 for zero.
int count_digits(const mpword* x);

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

#endif

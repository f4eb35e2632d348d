// The angle of SIN, COS and TAN brought into the first turns before the
// library sees it, so that the result has every place right however large the
// angle. The library reduces by the stored pi, good to 47 places, and so loses
// a place of the result for each place of the angle's size.
#include "calc.h"

using namespace korvex;

namespace fraccalc {

namespace {

// 2^159/(2 pi) = turn_high + turn_low/2^159 + less than 2^-159: 1/(2 pi) to
// 318 bits, in two integers that fit a number. They are written in
// hexadecimal, which the reader takes at this length (48 decimal digits would
// be more than it reads into a number of this size).
constexpr const char* turn_high_text = "145F306DC9C882A53F84EAFA3EA69BB81B6C52B3";
constexpr const char* turn_low_text = "13C439041FE5163ABDEBBC561B7246E3A424DD2E";
constexpr int turn_bits = 159;

// x reduced by whole turns of 360 degrees. Rational arithmetic keeps this
// exact: x - 360k has a denominator no larger than x's.
void reduce_degrees(bignum x) {
    fpmul(x, 1, 360, calc.tmpval);
    ftrunc(calc.tmpval, calc.tmpval, calc.tmpval);
    fpmul(calc.tmpval, 360, 1, calc.tmpval);
    fsub(x, calc.tmpval, x);
}

// x beyond one turn reduced by whole turns of 2 pi. With m the integer part of
// |x| (below 2^160) and H, L the two halves of 1/(2 pi) above,
//   m/(2 pi) = (m H + m L/2^159)/2^159,
// whose fraction is ((m H + floor(m L/2^159)) mod 2^159)/2^159, off by less
// than 2^-157 turns; only this fraction of a turn is turned into radians.
void reduce_radians(bignum x) {
    numabs(x, calc.whole_part);
    if (fcomp(calc.whole_part, calc.two_pi) <= 0) return;
    const int sign = numsign(x);
    numabs(x, x);
    ftrunc(x, calc.whole_part, x);  // x keeps the fraction of the angle
    bignum m = calc.whole_part, turns = calc.turn_fraction;
    // z the same number as x asks mad for no addend: floor(m L / 2^159).
    mad(m, calc.turn_low, m, calc.turn_unit, turns, calc.tmpval);
    mad(m, calc.turn_high, turns, calc.turn_unit, calc.tmpval, turns);
    korvex::round(turns, calc.turn_unit, turns);
    fmul(turns, calc.two_pi, turns);
    fadd(x, turns, x);
    if (sign < 0) numneg(x, x);
}

}  // namespace

void load_turn_constants() {
    const std::int16_t base = lib.text_base;
    lib.text_base = 16;
    cinstr(calc.turn_high, turn_high_text);
    cinstr(calc.turn_low, turn_low_text);
    lib.text_base = base;
    exp2(turn_bits, calc.turn_unit);
    fpmul(lib.pi_cache, 2, 1, calc.two_pi);
}

void reduce_angle() {
    if (calc.deg_mode) {
        reduce_degrees(calc.xval);
        fmul(calc.xval, calc.deg_factor, calc.xval);
    } else {
        reduce_radians(calc.xval);
    }
}

}  // namespace fraccalc

// The function keys, each a call of one flash routine on xval: the circular
// and hyperbolic functions in the angle unit set, EXP and LOG to the base
// set, square, root, reciprocal, pi, the sign, and fraction or point form.
#include <cstdlib>

#include "calc.h"

using namespace korvex;

namespace fraccalc {

namespace {

bignum log_of_base() { return calc.log_base == 2 ? calc.ln2_val : calc.ln10_val; }

}  // namespace

// SIN, COS, TAN: the angle in degrees is turned into radians first; the
// circular functions get it reduced by whole turns.
void circular(flash_fn plain, flash_fn hyperbolic) {
    if (calc.hyp_mode) {
        if (calc.deg_mode) fmul(calc.xval, calc.deg_factor, calc.xval);
        hyperbolic(calc.xval, calc.xval);
    } else {
        reduce_angle();
        plain(calc.xval, calc.xval);
    }
    calc.redraw_due = true;
}

// ASN, ACS, ATN: the angle comes out in radians and is turned into degrees.
void inverse_circular(flash_fn plain, flash_fn hyperbolic) {
    (calc.hyp_mode ? hyperbolic : plain)(calc.xval, calc.xval);
    if (calc.deg_mode) fdiv(calc.xval, calc.deg_factor, calc.xval);
    calc.redraw_due = true;
}

// EXP: an integer power of 2 or 10 is made exactly; the rest goes through e.
void exponential() {
    calc.redraw_due = true;
    if (calc.log_base != 0) {
        const int k = numint(calc.xval);
        if (std::abs(k) < lib.size_limit) {
            intset(static_cast<std::int16_t>(calc.log_base), calc.xval);
            if (k < 0) frecip(calc.xval, calc.xval);
            fpower(calc.xval, static_cast<std::int16_t>(std::abs(k)), calc.xval);
            return;
        }
        fmul(calc.xval, log_of_base(), calc.xval);
    }
    // e^x below 10^-36 shows as 0 like any other tiny result, also where the
    // library could not hold it.
    fpmul(calc.ln10_val, -36, 1, calc.tmpval);
    if (fcomp(calc.xval, calc.tmpval) < 0) {
        numzero(calc.xval);
        lib.last_exact = 0;
        return;
    }
    fexp(calc.xval, calc.xval);
}

void logarithm() {
    flog(calc.xval, calc.xval);
    if (calc.log_base != 0) fdiv(calc.xval, log_of_base(), calc.xval);
    calc.redraw_due = true;
}

void square() {
    fmul(calc.xval, calc.xval, calc.xval);
    calc.redraw_due = true;
}

void square_root() {
    froot(calc.xval, 2, calc.xval);
    calc.redraw_due = true;
}

void reciprocal() {
    frecip(calc.xval, calc.xval);
    calc.redraw_due = true;
}

void load_pi() {
    fpi(calc.xval);
    calc.redraw_due = true;
}

void negate() {
    numneg(calc.xval, calc.xval);
    calc.redraw_due = true;
}

void toggle_point() {
    lib.show_point = !lib.show_point;
    calc.redraw_due = true;
}

}  // namespace fraccalc

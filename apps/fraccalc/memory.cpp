// The memory: RM recalls it, M+ ends the expression and adds its value.
#include "calc.h"

using namespace korvex;

namespace fraccalc {

void recall_memory() {
    numcopy(calc.memval, calc.xval);
    calc.redraw_due = true;
}

void add_to_memory() {
    calc.bracket_depth = 0;
    push_operator(op_none);
    calc.op_pending = false;
    fadd(calc.memval, calc.xval, calc.memval);
    calc.redraw_due = true;
}

}  // namespace fraccalc

// The pending operators: each level keeps a left operand, an operator and its
// priority, so that a level is carried out once an operator of no higher
// priority arrives; each open bracket lifts the priorities within it.
#include <algorithm>
#include <utility>

#include "calc.h"

using namespace korvex;

namespace fraccalc {

namespace {

constexpr int base_priority[] = {0, 1, 1, 2, 2, 3, 3, 2};

int priority(int op) { return calc.bracket_depth * 4 + base_priority[op]; }

void swap_operand() { std::swap(calc.xval, calc.operand_stack[calc.stack_level]); }

}  // namespace

void evaluate(int op) {
    calc.redraw_due = false;
    const int p = priority(op);
    for (;;) {
        int& level = calc.stack_level;
        if (calc.prio_stack[level] < p) {
            if (level == levels - 1) {
                lib.err_code = -1;  // no room for another level
                calc.reformat_due = false;
                calc.redraw_due = true;
            } else {
                ++level;
            }
            return;
        }
        calc.redraw_due = true;
        const int pending = calc.op_stack[level];
        // Multiplication keeps its operands where they are, so that a repeated
        // "=" multiplies by the left operand.
        if (calc.op_pending && pending != op_none && pending != op_multiply) swap_operand();
        const bignum x = calc.xval;
        const bignum a = calc.operand_stack[level];
        switch (pending) {
        case op_add: fadd(x, a, x); break;
        case op_subtract: fsub(x, a, x); break;
        case op_multiply: fmul(x, a, x); break;
        case op_divide: fdiv(x, a, x); break;
        case op_root:
            frecip(a, calc.tmpval);
            fpowf(x, calc.tmpval, x);
            break;
        case op_power: fpowf(x, a, x); break;
        case op_mod:
            fdiv(x, a, calc.tmpval);
            ftrunc(calc.tmpval, calc.tmpval, calc.tmpval);
            fmul(calc.tmpval, a, calc.tmpval);
            fsub(x, calc.tmpval, x);
            break;
        default: break;
        }
        if (level == 0 || calc.prio_stack[level - 1] < p) return;
        --level;
    }
}

void push_operator(int op) {
    if (calc.op_pending && calc.redraw_due)
        evaluate(op);
    else
        calc.redraw_due = false;  // a second operator key replaces the first
    calc.op_pending = true;
    const int level = calc.stack_level;
    numcopy(calc.xval, calc.operand_stack[level]);
    calc.op_stack[level] = op;
    calc.prio_stack[level] = priority(op);
}

void open_bracket() {
    if (calc.entry_len > 0) {
        beep();
        calc.reformat_due = false;
        return;
    }
    numzero(calc.xval);
    ++calc.bracket_depth;
    calc.redraw_due = true;
}

void close_bracket() {
    if (calc.bracket_depth == 0) {
        beep();
        calc.reformat_due = false;
        return;
    }
    push_operator(op_none);
    --calc.bracket_depth;
}

void equals() {
    calc.bracket_depth = 0;
    evaluate(op_none);
    calc.op_pending = false;
}

// Everything back as at start-up but the settings: no value, no memory, and
// no operation pending at any level.
void clear_all() {
    lib.err_code = 0;
    numzero(calc.xval);
    for (bignum operand : calc.operand_stack) numzero(operand);
    numzero(calc.memval);
    calc.stack_level = 0;
    std::fill(std::begin(calc.op_stack), std::end(calc.op_stack), op_none);
    std::fill(std::begin(calc.prio_stack), std::end(calc.prio_stack), 0);
    calc.bracket_depth = 0;
    calc.op_pending = false;
    lib.show_point = 1;
    lib.last_exact = 1;
}

}  // namespace fraccalc

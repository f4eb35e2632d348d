// The calculator proper: start-up, the key loop, number entry, the pending
// operators with their priorities and brackets, the memory and the function
// keys, each a call of one flash routine.
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "calc.h"

using namespace korvex;

namespace fraccalc {

calculator calc;

namespace {

// The key that selects each keypad key.
constexpr char key_codes[keypad_rows][keypad_cols + 1] = {
    "sktefco", "SKTlg%<", "789yx\\r", "456qv*m", "123ip-;", "0/.()+=",
};

// Further keys that stand for keypad keys.
struct key_alias {
    int key;
    int row, col;
};
constexpr key_alias key_aliases[] = {
    {8, 1, 6},   {127, 1, 6},  {',', 5, 5}, {'a', 5, 5}, {'O', 0, 6}, {27, 0, 6}, {13, 5, 6},
    {'[', 5, 3}, {'{', 5, 3},  {']', 5, 4}, {'}', 5, 4}, {'d', 2, 5}, {'b', 3, 5}, {'^', 2, 3},
};

constexpr int base_priority[] = {0, 1, 1, 2, 2, 3, 3, 2};

// The stored constants: pi, ln 2, ln 10 and the size below which a result is 0.
constexpr const char* pi_text = "636254619847503442989626/202526135627569822173415";
constexpr const char* ln2_text = "505741081295988878347013/729630149959545241557174";
constexpr const char* ln10_text = "979037493951642967431763/425190581199586827388880";
constexpr const char* tiny_text = "1/1000000000000000000000000000000000000";

int priority(int op) { return calc.bracket_depth * 4 + base_priority[op]; }

void swap_operand() {
    bignum& level = calc.operand_stack[calc.stack_level];
    const bignum x = calc.xval;
    calc.xval = level;
    level = x;
}

void label_at_cursor(std::uint8_t attr) {
    put_text(attr, 5 * calc.key_col + 4, 3 * calc.key_row + 6, key_labels[calc.key_row][calc.key_col]);
}

void move_key_cursor(int dir) {
    if (dir == dir_up && calc.key_row > 0) --calc.key_row;
    if (dir == dir_down && calc.key_row < keypad_rows - 1) ++calc.key_row;
    if (dir == dir_right && calc.key_col < keypad_cols - 1) ++calc.key_col;
    if (dir == dir_left && calc.key_col > 0) --calc.key_col;
}

// Puts the key cursor on the keypad key that the key selects; false if none.
bool select_key(int key) {
    for (int r = 0; r < keypad_rows; ++r)
        for (int c = 0; c < keypad_cols; ++c)
            if (key == key_codes[r][c]) {
                calc.key_row = r;
                calc.key_col = c;
                return true;
            }
    for (const key_alias& a : key_aliases)
        if (key == a.key) {
            calc.key_row = a.row;
            calc.key_col = a.col;
            return true;
        }
    return key == ' ';
}

// The entry's value. The reader keeps a typed 2.50 as 250/100: bring it to
// lowest terms, as every result is, so that it shows as 2.5 or 5/2 once the
// entry ends and the routines that take integers recognise a typed 2.0.
// False when the library cannot hold the entry (too many places, a zero
// denominator); the failure is then taken back, since the entry only grew by
// one key that its caller refuses.
bool read_entry() {
    if (lib.err_code != 0) return true;  // nothing is read while an error shows
    const int exact = lib.last_exact;
    cinstr(calc.xval, calc.entry_buf);
    ftop(calc.xval, calc.tmpval);
    fbottom(calc.xval, calc.xval);
    korvex::round(calc.tmpval, calc.xval, calc.xval);
    if (lib.err_code == 0) return true;
    lib.err_code = 0;
    lib.last_exact = exact;
    return false;
}

void type_char(char ch) {
    if (!enter_char(ch)) beep();
}

void delete_char() {
    calc.reformat_due = false;
    if (calc.entry_len == 0) return;
    calc.entry_buf[--calc.entry_len] = '\0';
    if (calc.entry_len == 0)
        reset_entry();
    else
        // The removed character may have been the entry's one point or slash.
        calc.entry_point = std::strpbrk(calc.entry_buf, "./") != nullptr;
    fit_display(calc.entry_buf);
    read_entry();
    calc.redraw_due = true;
}

using flash_fn = void (*)(bignum, bignum);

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

bignum log_of_base() { return calc.log_base == 2 ? calc.ln2_val : calc.ln10_val; }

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

void memory_add() {
    calc.bracket_depth = 0;
    push_operator(op_none);
    calc.op_pending = false;
    fadd(calc.memval, calc.xval, calc.memval);
    calc.redraw_due = true;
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

// The value as shown: rewritten from xval, in point form with a beep when the
// fraction is too long for the field.
void reformat() {
    // Only an overflow of the text written here is retried; an error that
    // stood before (a library failure, or no room for another level) stays
    // until CLR.
    const bool error_before = lib.err_code != 0;
    cotstr(calc.xval, lib.text_buf);
    fit_display(lib.text_buf);
    if (!error_before && lib.err_code < 0) {
        lib.err_code = 0;
        lib.show_point = 1;
        cotstr(calc.xval, lib.text_buf);
        beep();
        fit_display(lib.text_buf);
    }
    reset_entry();
}

// One key read in the main loop; true when it was OFF.
bool handle_key() {
    if (lib.err_code != 0) {
        label_at_cursor(attr_frame);
        calc.key_row = 0;
        calc.key_col = 5;
    }
    int key;
    if (screen_cols == 80 || !calc.help_shown) {
        label_at_cursor(attr_cursor);
        set_cursor(1, 24);
        key = read_key();
        label_at_cursor(attr_frame);
    } else {
        while ((key = read_key()) != 'H' && key != key_resize) {}
    }
    if (key == key_resize) {
        relayout();
        return false;
    }
    calc.reformat_due = true;

    if (const int dir = key_direction(key); dir != dir_none) {
        move_key_cursor(dir);
        return false;
    }
    if (key == 'H') {
        toggle_help();
        return false;
    }
    if (key >= 'A' && key <= 'F') {
        if (enter_char(static_cast<char>(key)))
            show_screen(false);
        else
            beep();
        return false;
    }
    if (!select_key(key)) {
        beep();  // no key of the calculator
        return false;
    }

    const bool off = press_key(calc.key_col, calc.key_row);
    numabs(calc.xval, calc.tmpval);
    if (calc.xval[0] != 0 && fcomp(calc.tmpval, calc.tiny_val) < 0) {
        numzero(calc.xval);
        lib.last_exact = 0;  // a value that was not 0 shows as 0
    }
    if (calc.reformat_due) reformat();
    if (calc.redraw_due) {
        status_text();
        show_screen(false);
    }
    return off;
}

bignum* owned_numbers[] = {
    &calc.xval,     &calc.operand_stack[0], &calc.operand_stack[1], &calc.operand_stack[2],
    &calc.operand_stack[3], &calc.operand_stack[4], &calc.operand_stack[5], &calc.operand_stack[6],
    &calc.operand_stack[7], &calc.memval,   &calc.tmpval,  &calc.deg_factor,
    &calc.ln2_val,  &calc.ln10_val, &calc.tiny_val, &calc.two_pi, &calc.turn_high, &calc.turn_low,
    &calc.turn_unit, &calc.whole_part, &calc.turn_fraction,
};

}  // namespace

void reset_entry() {
    std::strcpy(calc.entry_buf, "0");
    calc.entry_len = 0;
    calc.entry_point = false;
}

bool enter_char(char ch) {
    calc.reformat_due = false;
    if (calc.entry_len == field_width) return false;
    const bool had_point = calc.entry_point;
    if (ch == '.' || ch == '/') {
        if (calc.entry_point || (ch == '/' && calc.entry_len == 0)) return false;
        calc.entry_point = true;
    } else if (ch >= 'A' && ch <= 'F') {
        if (ch - 55 >= lib.text_base) return false;
    } else if (ch - '0' >= lib.text_base) {
        return false;
    }
    if (calc.entry_len == 0 && ch == '0') {
        reset_entry();
    } else {
        calc.entry_buf[calc.entry_len++] = ch;
        calc.entry_buf[calc.entry_len] = '\0';
    }
    if (!read_entry()) {
        assert(calc.entry_len > 0 && "only an appended character can make the entry unreadable");
        calc.entry_buf[--calc.entry_len] = '\0';
        if (calc.entry_len == 0) reset_entry();
        calc.entry_point = had_point;
        read_entry();  // the shorter entry was read before
        return false;
    }
    fit_display(calc.entry_buf);
    calc.redraw_due = true;
    return true;
}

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

bool press_key(int col, int row) {
    put_text(attr_pressed, 5 * col + 4, 3 * row + 6, key_labels[row][col]);
    bignum x = calc.xval;
    switch (col + keypad_cols * row) {
    case 0: circular(fsin, fsinh); break;
    case 1: circular(fcos, fcosh); break;
    case 2: circular(ftan, ftanh); break;
    case 3: exponential(); break;
    case 4:
        lib.show_point = !lib.show_point;
        calc.redraw_due = true;
        break;
    case 5:
        clear_all();
        calc.redraw_due = true;
        break;
    case 6: return true;
    case 7: inverse_circular(fasin, fasinh); break;
    case 8: inverse_circular(facos, facosh); break;
    case 9: inverse_circular(fatan, fatanh); break;
    case 10: logarithm(); break;
    case 11:
        calc.redraw_due = true;
        edit_settings();
        break;
    case 12: push_operator(op_mod); break;
    case 13: delete_char(); break;
    case 14: type_char('7'); break;
    case 15: type_char('8'); break;
    case 16: type_char('9'); break;
    case 17: push_operator(op_power); break;
    case 18: push_operator(op_root); break;
    case 19: push_operator(op_divide); break;
    case 20:
        numcopy(calc.memval, x);
        calc.redraw_due = true;
        break;
    case 21: type_char('4'); break;
    case 22: type_char('5'); break;
    case 23: type_char('6'); break;
    case 24:
        fmul(x, x, x);
        calc.redraw_due = true;
        break;
    case 25:
        froot(x, 2, x);
        calc.redraw_due = true;
        break;
    case 26: push_operator(op_multiply); break;
    case 27: memory_add(); break;
    case 28: type_char('1'); break;
    case 29: type_char('2'); break;
    case 30: type_char('3'); break;
    case 31:
        frecip(x, x);
        calc.redraw_due = true;
        break;
    case 32:
        fpi(x);
        calc.redraw_due = true;
        break;
    case 33: push_operator(op_subtract); break;
    case 34:
        numneg(x, x);
        calc.redraw_due = true;
        break;
    case 35: type_char('0'); break;
    case 36: type_char('/'); break;
    case 37: type_char('.'); break;
    case 38: open_bracket(); break;
    case 39: close_bracket(); break;
    case 40: push_operator(op_add); break;
    case 41: equals(); break;
    default: break;
    }
    return false;
}

void run_calculator(screen_device& device) {
    calc = calculator{};
    std::memset(calc.status_buf, ' ', field_width);
    std::memset(calc.status_shown, ' ', field_width);
    std::strcpy(calc.display_buf, "   KORVEX RATIONAL CALCULATOR V3.2   ");

    screen_open(device);
    korsys(10, 0);
    for (bignum* n : owned_numbers) *n = korvar(0);
    cinstr(lib.pi_cache, pi_text);
    fpmul(lib.pi_cache, 1, 180, calc.deg_factor);
    cinstr(calc.ln2_val, ln2_text);
    cinstr(calc.ln10_val, ln10_text);
    cinstr(calc.tiny_val, tiny_text);
    load_turn_constants();
    lib.soft_errors = 1;
    show_screen(true);

    apply_settings();
    clear_all();
    reset_entry();
    draw_calculator();
    calc.key_row = 0;
    calc.key_col = 6;

    while (!handle_key()) {}

    set_cursor(1, 24);
    screen_close();
    for (bignum* n : owned_numbers) std::free(*n);
    kordone();
}

}  // namespace fraccalc

// The key loop: one key read per pass, which moves the key cursor, shows the
// help, or carries out a keypad key, after which the display is rebuilt from
// xval unless the key kept an entry going.
#include "calc.h"

using namespace korvex;

namespace fraccalc {

namespace {

void label_at_cursor(std::uint8_t attr) {
    put_text(attr, 5 * calc.key_col + 4, 3 * calc.key_row + 6, keypad[calc.key_row][calc.key_col].label);
}

void move_key_cursor(int dir) {
    if (dir == dir_up && calc.key_row > 0) --calc.key_row;
    if (dir == dir_down && calc.key_row < keypad_rows - 1) ++calc.key_row;
    if (dir == dir_right && calc.key_col < keypad_cols - 1) ++calc.key_col;
    if (dir == dir_left && calc.key_col > 0) --calc.key_col;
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

}  // namespace

bool press_key(int col, int row) {
    const keypad_key& key = keypad[row][col];
    put_text(attr_pressed, 5 * col + 4, 3 * row + 6, key.label);
    key.action();
    return calc.switched_off;
}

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
        while ((key = read_key()) != 'H' && key != key_resize && key != key_gone) {}
    }
    if (key == key_gone) return true;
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

}  // namespace fraccalc

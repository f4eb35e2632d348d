// The number being typed: digits, one point or slash, and DEL. The display
// shows the characters as typed while xval holds their value.
#include <cassert>
#include <cstring>

#include "calc.h"

using namespace korvex;

namespace fraccalc {

namespace {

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

}  // namespace fraccalc

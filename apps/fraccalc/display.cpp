// The calculator's screen: frame, status line, display field, keypad, prompt
// and help text, and the four settings edited on the status line.
#include <cstring>
#include <string_view>

#include "calc.h"

using namespace korvex;

namespace fraccalc {

// Each line must be exactly 39 characters, which the static_assert below checks at compile time;
// draw_help puts line r at row r + 1, either beside the calculator or over it.
constexpr std::string_view help_text[help_lines] = {
    "Arrow keys find, space bar activates OR",    "use numeric keys  (with  A-F  for hex),",
    "brackets,  and mnemonic keys as below: ",    " FUNCTION      KEY   FUNCTION       KEY",
    "   SIN          s      ASN           S ",    "   COS          k      ACS           K ",
    "   TAN          t      ATN           T ",    "   EXP(e/2/10)  e      LOG(e/2/10)   l ",
    "   Y^X     ^ or y      X\xFBY           x ", "    X\xFD          q      \xFD\xFBX           v ",
    "   1/X          i       \xE3            p ", "   F-D          f      SET           g ",
    "   MOD          %      CLR           c ",    "    \xF6      d or \\       x       b or * ",
    "    -           -       +       , or + ",    "   OFF   ESC or o      DEL    DEL or < ",
    "    RM          r       M+           m ",    "   +/-          ;       =     RET or = ",
    "Note: / means 'over'  as in fractions  ",    "F-D converts  fraction  <-->  decimal  ",
    "SET changes settings - use arrow keys  ",    "Alternative arrow keys -   u  h  j  n  ",
    "EXACT: no rounding since the last CLR  ",    "Ctrl-Z suspends, fg brings it back     ",
};

namespace {

consteval bool help_lines_fit() {
    for (std::string_view line : help_text)
        if (line.size() != 39) return false;
    return true;
}
static_assert(help_lines_fit(), "every help line is 39 characters wide");

constexpr const char* prompt_line = "Type 'H' for help on/off, 'O' to exit";

// The label shown for a setting is labels[calc.settings[s]], so a setting's value runs from 0 to
// maximum and must have a label at each index.
struct setting_info {
    int offset;  // in the status line
    int maximum;
    const char* labels[4];
};

// Rows follow the order of the setting enum. Each three-character label sits after the POINT/FRACT
// field, which ends at offset 20, with one space between labels.
constexpr setting_info setting_table[setting_count] = {
    {22, 1, {"   ", "HYP"}},
    {26, 2, {"Be ", "B2 ", "B10"}},
    {30, 1, {"RAD", "DEG"}},
    {34, 3, {"DEC", "HEX", "OCT", "BIN"}},
};

// Indexed by the setting's value: 0 gives e (log_base 0), 1 gives 2, 2 gives 10. The three entries
// match maximum 2 in setting_table.
constexpr int log_bases[] = {0, 2, 10};
constexpr int number_bases[] = {10, 16, 8, 2};

const char* setting_label(int s) { return setting_table[s].labels[calc.settings[s]]; }

// The terminator is not copied, so the rest of status_buf, including its own terminator, stays as
// it is; the text must fit the field.
void put_field(int offset, const char* text) { std::memcpy(calc.status_buf + offset, text, std::strlen(text)); }

// A row of the frame: its two ends and the filler between them.
void frame_row(int row, std::uint8_t left, std::uint8_t fill, std::uint8_t right) {
    // Columns 2 to 38 give 37 filler cells, the width of the field inside the frame.
    put_cell(attr_frame, 1, row, left);
    for (int col = 2; col <= 38; ++col) put_cell(attr_frame, col, row, fill);
    put_cell(attr_frame, 39, row, right);
}

void frame_side(int col) {
    for (int row = 2; row <= 22; ++row) put_cell(attr_frame, col, row, 0xBA);
}

// One of the three lines of a keypad row: seven boxes between two spaces.
void keypad_line(int row, char left, char middle, char right) {
    // 1 + 7 * 5 + 1 = 37 characters plus the terminator, exactly field_width + 1.
    char line[field_width + 1];
    char* p = line;
    *p++ = ' ';
    for (int i = 0; i < keypad_cols; ++i) {
        *p++ = left;
        for (int k = 0; k < 3; ++k) *p++ = middle;
        *p++ = right;
    }
    *p++ = ' ';
    *p = '\0';
    put_text(attr_frame, 2, row, line);
}

// The frame, the keypad and the prompt line: everything but the status line
// and the display field.
void draw_keypad() {
    // Rows 2 and 3 hold the status line and the display field above the divider on row 4. Keypad
    // row j fills rows 3j+5 to 3j+7, so the last (j = 5) ends at row 22, just above the bottom
    // frame.
    frame_row(1, 0xC9, 0xCD, 0xBB);
    frame_side(1);
    frame_row(23, 0xC8, 0xCD, 0xBC);
    frame_side(39);
    frame_row(4, 0xC7, 0xC4, 0xB6);
    for (int j = 0; j < keypad_rows; ++j) {
        keypad_line(3 * j + 5, '\xDA', '\xC4', '\xBF');
        keypad_line(3 * j + 6, '\xB3', ' ', '\xB3');
        keypad_line(3 * j + 7, '\xC0', '\xC4', '\xD9');
    }
    // Box i begins at column 5i+3, so its three-character label falls inside it at 5i+4 to 5i+6.
    for (int j = 0; j < keypad_rows; ++j)
        for (int i = 0; i < keypad_cols; ++i) put_text(attr_frame, 5 * i + 4, 3 * j + 6, keypad[j][i].label);
    put_text(attr_help, 2, 24, prompt_line);
}

// The help text where it stands at the current width, or blanks there.
void draw_help() {
    // At 80 columns the help stands beside the calculator; at any other width it covers it from
    // column 1.
    const int col = screen_cols == 80 ? 41 : 1;
    for (int r = 1; r <= help_lines; ++r) {
        if (calc.help_shown)
            put_text(attr_help, col, r, help_text[r - 1].data());
        else
            blank_line(col, r);
    }
}

}  // namespace

// Right-aligns text in the field, for example "3/4" gives 34 spaces and then "3/4". Text longer
// than 37 characters is cut to its first 37 if a point appears among its first 38 characters;
// otherwise it sets error -1. While lib.err_code is nonzero, whether set here or before, the field
// keeps its old contents.
void fit_display(const char* text) {
    int n = 0;
    bool point = false;
    for (; n < field_width + 1 && text[n] != '\0'; ++n)
        if (text[n] == '.') point = true;
    if (n == field_width + 1 && !point) lib.err_code = -1;
    if (n > field_width) n = field_width;
    if (lib.err_code == 0) {
        std::memset(calc.display_buf, ' ', static_cast<std::size_t>(field_width - n));
        std::memcpy(calc.display_buf + field_width - n, text, static_cast<std::size_t>(n));
    }
    calc.display_buf[field_width] = '\0';
}

void status_text() {
    put_field(0, lib.err_code != 0 ? "ERROR" : "     ");
    put_field(6, calc.memval[0] != 0 ? "MEM" : "   ");
    put_field(10, lib.last_exact ? "EXACT" : "     ");
    put_field(16, lib.show_point ? "POINT" : "FRACT");
    for (int s = 0; s < setting_count; ++s) put_field(setting_table[s].offset, setting_label(s));
}

// The status line is redrawn only when it differs from status_shown or when forced; the display
// field is redrawn every time.
void show_screen(bool force) {
    if (force || std::strcmp(calc.status_buf, calc.status_shown) != 0) {
        put_text(lib.err_code != 0 ? attr_status_error : attr_status, 2, 2, calc.status_buf);
        std::strcpy(calc.status_shown, calc.status_buf);
    }
    put_text(attr_display, 2, 3, calc.display_buf);
}

// xval is formatted again here, so the display follows the current number base and point mode.
void draw_calculator() {
    draw_keypad();
    cotstr(calc.xval, lib.text_buf);
    fit_display(lib.text_buf);
    status_text();
    show_screen(true);
}

void apply_settings() {
    calc.hyp_mode = calc.settings[set_hyperbolic] != 0;
    calc.log_base = log_bases[calc.settings[set_log_base]];
    calc.deg_mode = calc.settings[set_angle] != 0;
    lib.text_base = static_cast<std::int16_t>(number_bases[calc.settings[set_number_base]]);
}

// Editing starts on the number base. Up steps the value and wraps from maximum to 0. Left and
// right move between settings and stop at the ends, and each move first redraws the old label
// without the cursor. Down or any key that is not an arrow ends the editing. Only then does
// apply_settings turn the indices into modes.
void edit_settings() {
    int s = set_number_base;
    for (;;) {
        const int col = setting_table[s].offset + 2;
        put_text(attr_cursor, col, 2, setting_label(s));
        set_cursor(col, 2);
        const int key = read_key();
        if (key == key_resize) {
            relayout();  // which ends the editing, as any other key does
            break;
        }
        const int dir = key_direction(key);
        if (dir == dir_up) {
            int& index = calc.settings[s];
            index = index == setting_table[s].maximum ? 0 : index + 1;
            continue;
        }
        put_text(attr_status, col, 2, setting_label(s));
        if (dir == dir_none || dir == dir_down) break;
        if (dir == dir_left && s > 0) --s;
        if (dir == dir_right && s < setting_count - 1) ++s;
    }
    apply_settings();
}

void toggle_help() {
    calc.help_shown = !calc.help_shown;
    draw_help();
    // On a 40-column screen the blanks left by hidden help cover the calculator, so the whole
    // calculator is drawn again.
    if (screen_cols == 40 && !calc.help_shown) draw_calculator();
}

void relayout() {
    clear_screen();
    // show_screen reuses the stored buffers and does not format xval again.
    if (screen_cols == 80 || !calc.help_shown) {
        draw_keypad();
        show_screen(true);
    }
    if (calc.help_shown) draw_help();
}

}  // namespace fraccalc

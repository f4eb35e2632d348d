// fraccalc: a full-screen calculator that keeps every value as an exact
// fraction (a flash number) wherever the library can.
#ifndef FRACCALC_CALC_H
#define FRACCALC_CALC_H

#include <korvex.h>

#include <string_view>

#include "owned_number.h"
#include "screen.h"

namespace fraccalc {

inline constexpr int field_width = 37;  // display field and status line
inline constexpr int levels = 8;        // pending operator levels
inline constexpr int keypad_rows = 6;
inline constexpr int keypad_cols = 7;
inline constexpr int help_lines = 24;

// Status line offsets of the four settings, and the settings themselves.
enum setting : int { set_hyperbolic, set_log_base, set_angle, set_number_base, setting_count };

// Operator codes of the pending levels.
enum op_code : int { op_none, op_add, op_subtract, op_multiply, op_divide, op_root, op_power, op_mod };

// Every piece of the calculator's state; one record, set afresh at start.
// (clang-tidy 14 flags the loop variable of the implicit assignment of its
// arrays as a reserved name.)
struct calculator {  // NOLINT(bugprone-reserved-identifier)
    // screen
    char display_buf[field_width + 1];
    char status_buf[field_width + 1];
    char status_shown[field_width + 1];
    int settings[setting_count];
    bool hyp_mode, deg_mode;
    int log_base;  // 0 for e, 2 or 10
    bool help_shown;

    // numbers, made at start-up once the library is set up
    using number = korvex_apps::owned_number;
    number xval;
    number operand_stack[levels];
    number memval, tmpval, deg_factor, ln2_val, ln10_val, tiny_val;
    // 2 pi, 1/(2 pi) to 318 bits, 2^159, and the reduction's working numbers
    number two_pi, turn_high, turn_low, turn_unit, whole_part, turn_fraction;

    // pending operators
    int op_stack[levels];
    int prio_stack[levels];
    int stack_level;
    int bracket_depth;
    bool op_pending, redraw_due, reformat_due;

    // the number being typed
    char entry_buf[field_width + 1];
    int entry_len;
    bool entry_point;

    // the key cursor
    int key_row, key_col;
    bool switched_off;  // OFF was pressed
};

extern calculator calc;

// A key of the keypad: the key that selects it, its three-character label
// and what pressing it does.
struct keypad_key {
    char code;
    const char* label;
    void (*action)();
};
extern const keypad_key keypad[keypad_rows][keypad_cols];

// Drawing and settings
extern const std::string_view help_text[help_lines];  // each 39 characters
void fit_display(const char* text);
void status_text();
void show_screen(bool force);
void draw_calculator();
void apply_settings();
void edit_settings();
void toggle_help();
// Draws the whole screen afresh for the width screen_cols now holds: the
// calculator as it stands, and the help beside it or over it.
void relayout();

// Angles: SIN, COS and TAN take the angle in the units set; reduce_angle
// turns xval into radians within a turn or two, to full precision. The
// constants are loaded once pi_cache is.
void load_turn_constants();
void reduce_angle();

// The number being typed
void reset_entry();
bool enter_char(char ch);
void type_char(char ch);  // enter_char, with a beep when refused
void delete_char();

// Pending operators and brackets
void evaluate(int op);
void push_operator(int op);
void open_bracket();
void close_bracket();
void equals();
void clear_all();

// Memory
void recall_memory();
void add_to_memory();

// Function keys: each gives xval a new value, or shows it anew.
using flash_fn = void (*)(korvex::bignum, korvex::bignum);
void circular(flash_fn plain, flash_fn hyperbolic);          // SIN, COS, TAN
void inverse_circular(flash_fn plain, flash_fn hyperbolic);  // ASN, ACS, ATN
void exponential();
void logarithm();
void square();
void square_root();
void reciprocal();
void load_pi();
void negate();
void toggle_point();

// The key loop: one key read and handled, and keypad key (col, row) carried
// out; each true when the calculator is to stop: OFF, or (handle_key) the
// keyboard gone.
bool handle_key();
bool press_key(int col, int row);
// Puts the key cursor on the keypad key that the key selects; false if none.
bool select_key(int key);

// Runs the calculator on the device from start-up to OFF; the program's
// status: 0, or 1 when the keyboard went away first.
int run_calculator(screen_device& device);

}  // namespace fraccalc

#endif

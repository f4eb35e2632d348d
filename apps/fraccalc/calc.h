// fraccalc: a full-screen calculator that keeps every value as an exact
// fraction (a flash number) wherever the library can.
#ifndef FRACCALC_CALC_H
#define FRACCALC_CALC_H

#include <korvex.h>

#include <string_view>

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
struct calculator {
    // screen
    char display_buf[field_width + 1];
    char status_buf[field_width + 1];
    char status_shown[field_width + 1];
    int settings[setting_count];
    bool hyp_mode, deg_mode;
    int log_base;  // 0 for e, 2 or 10
    bool help_shown;

    // numbers
    korvex::bignum xval;
    korvex::bignum operand_stack[levels];
    korvex::bignum memval, tmpval, deg_factor, ln2_val, ln10_val, tiny_val;
    // 2 pi, 1/(2 pi) to 318 bits, 2^159, and the reduction's working numbers
    korvex::bignum two_pi, turn_high, turn_low, turn_unit, whole_part, turn_fraction;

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
};

extern calculator calc;

// Drawing and settings
extern const char* const key_labels[keypad_rows][keypad_cols];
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

// Keys and evaluation
void reset_entry();
bool enter_char(char ch);
void evaluate(int op);
void push_operator(int op);
void clear_all();
bool press_key(int col, int row);

// Runs the calculator on the device from start-up to OFF.
void run_calculator(screen_device& device);

}  // namespace fraccalc

#endif

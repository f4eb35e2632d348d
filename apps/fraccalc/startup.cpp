// The calculator from start-up to OFF: the screen, the library and the
// calculator's numbers and constants, the first drawing, and the key loop.
#include <cstring>

#include "calc.h"

using namespace korvex;

namespace fraccalc {

calculator calc;

namespace {

// The stored constants: pi, ln 2, ln 10 and the size below which a result is 0.
constexpr const char* pi_text = "636254619847503442989626/202526135627569822173415";
constexpr const char* ln2_text = "505741081295988878347013/729630149959545241557174";
constexpr const char* ln10_text = "979037493951642967431763/425190581199586827388880";
constexpr const char* tiny_text = "1/1000000000000000000000000000000000000";

void make_numbers() {
    using korvex_apps::new_number;
    calc.xval = new_number();
    for (auto& operand : calc.operand_stack) operand = new_number();
    for (auto* n :
         {&calc.memval, &calc.tmpval, &calc.deg_factor, &calc.ln2_val, &calc.ln10_val, &calc.tiny_val, &calc.two_pi,
          &calc.turn_high, &calc.turn_low, &calc.turn_unit, &calc.whole_part, &calc.turn_fraction})
        *n = new_number();
}

}  // namespace

int run_calculator(screen_device& device) {
    calc = calculator{};  // which releases the numbers of an earlier run
    std::memset(calc.status_buf, ' ', field_width);
    std::memset(calc.status_shown, ' ', field_width);
    std::strcpy(calc.display_buf, "   KORVEX RATIONAL CALCULATOR V3.2   ");

    screen_open(device);
    korsys(10, 0);
    make_numbers();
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
    calc = calculator{};  // which releases the numbers while the library is still set up
    kordone();
    return keyboard_gone() ? 1 : 0;
}

}  // namespace fraccalc

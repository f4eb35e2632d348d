// The keypad: for each of its 42 keys the key that selects it, the label drawn
// in its box and what pressing it does; and the further keys that stand for
// keypad keys.
#include "calc.h"

using namespace korvex;

namespace fraccalc {

const keypad_key keypad[keypad_rows][keypad_cols] = {
    {
        {'s', "SIN", [] { circular(fsin, fsinh); }},
        {'k', "COS", [] { circular(fcos, fcosh); }},
        {'t', "TAN", [] { circular(ftan, ftanh); }},
        {'e', "EXP", exponential},
        {'f', "F-D", toggle_point},
        {'c', "CLR",
         [] {
             clear_all();
             calc.redraw_due = true;
         }},
        {'o', "OFF", [] { calc.switched_off = true; }},
    },
    {
        {'S', "ASN", [] { inverse_circular(fasin, fasinh); }},
        {'K', "ACS", [] { inverse_circular(facos, facosh); }},
        {'T', "ATN", [] { inverse_circular(fatan, fatanh); }},
        {'l', "LOG", logarithm},
        {'g', "SET",
         [] {
             calc.redraw_due = true;
             edit_settings();
         }},
        {'%', "MOD", [] { push_operator(op_mod); }},
        {'<', "DEL", delete_char},
    },
    {
        {'7', " 7 ", [] { type_char('7'); }},
        {'8', " 8 ", [] { type_char('8'); }},
        {'9', " 9 ", [] { type_char('9'); }},
        {'y', "Y^X", [] { push_operator(op_power); }},
        {'x', "X\xFBY", [] { push_operator(op_root); }},
        {'\\', " \xF6 ", [] { push_operator(op_divide); }},
        {'r', " RM", recall_memory},
    },
    {
        {'4', " 4 ", [] { type_char('4'); }},
        {'5', " 5 ", [] { type_char('5'); }},
        {'6', " 6 ", [] { type_char('6'); }},
        {'q', " X\xFD", square},
        {'v', "\xFD\xFBX", square_root},
        {'*', " x ", [] { push_operator(op_multiply); }},
        {'m', " M+", add_to_memory},
    },
    {
        {'1', " 1 ", [] { type_char('1'); }},
        {'2', " 2 ", [] { type_char('2'); }},
        {'3', " 3 ", [] { type_char('3'); }},
        {'i', "1/X", reciprocal},
        {'p', " \xE3 ", load_pi},
        {'-', " - ", [] { push_operator(op_subtract); }},
        {';', "+/-", negate},
    },
    {
        {'0', " 0 ", [] { type_char('0'); }},
        {'/', " / ", [] { type_char('/'); }},
        {'.', " . ", [] { type_char('.'); }},
        {'(', " ( ", open_bracket},
        {')', " ) ", close_bracket},
        {'+', " + ", [] { push_operator(op_add); }},
        {'=', " = ", equals},
    },
};

namespace {

// Further keys that stand for the keypad key with the given code.
struct key_alias {
    int key;
    char code;
};
constexpr key_alias key_aliases[] = {
    {8, '<'},   {127, '<'}, {',', '+'}, {'a', '+'}, {'O', 'o'},  {27, 'o'},  {13, '='},
    {'[', '('}, {'{', '('}, {']', ')'}, {'}', ')'}, {'d', '\\'}, {'b', '*'}, {'^', 'y'},
};

// Puts the key cursor on the keypad key with this code; false if none has it.
bool find_key(int code) {
    for (int r = 0; r < keypad_rows; ++r)
        for (int c = 0; c < keypad_cols; ++c)
            if (code == keypad[r][c].code) {
                calc.key_row = r;
                calc.key_col = c;
                return true;
            }
    return false;
}

}  // namespace

bool select_key(int key) {
    if (find_key(key)) return true;
    for (const key_alias& a : key_aliases)
        if (key == a.key) return find_key(a.code);
    return key == ' ';
}

}  // namespace fraccalc

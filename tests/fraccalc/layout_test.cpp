// The screen layout at both widths, the help text, and settings mode as the
// user sees it while editing.
#include <gtest/gtest.h>

#include "harness.h"

using fraccalc_test::session;
using namespace fraccalc;

namespace {

// The calculator as drawn at start, row by row (columns 1 to 39).
const char* const calculator_rows[24] = {
    "╔═════════════════════════════════════╗", "║          EXACT POINT     Be  RAD DEC║",
    "║                                    0║", "╟─────────────────────────────────────╢",
    "║ ┌───┐┌───┐┌───┐┌───┐┌───┐┌───┐┌───┐ ║", "║ │SIN││COS││TAN││EXP││F-D││CLR││OFF│ ║",
    "║ └───┘└───┘└───┘└───┘└───┘└───┘└───┘ ║", "║ ┌───┐┌───┐┌───┐┌───┐┌───┐┌───┐┌───┐ ║",
    "║ │ASN││ACS││ATN││LOG││SET││MOD││DEL│ ║", "║ └───┘└───┘└───┘└───┘└───┘└───┘└───┘ ║",
    "║ ┌───┐┌───┐┌───┐┌───┐┌───┐┌───┐┌───┐ ║", "║ │ 7 ││ 8 ││ 9 ││Y^X││X√Y││ ÷ ││ RM│ ║",
    "║ └───┘└───┘└───┘└───┘└───┘└───┘└───┘ ║", "║ ┌───┐┌───┐┌───┐┌───┐┌───┐┌───┐┌───┐ ║",
    "║ │ 4 ││ 5 ││ 6 ││ X²││²√X││ x ││ M+│ ║", "║ └───┘└───┘└───┘└───┘└───┘└───┘└───┘ ║",
    "║ ┌───┐┌───┐┌───┐┌───┐┌───┐┌───┐┌───┐ ║", "║ │ 1 ││ 2 ││ 3 ││1/X││ π ││ - ││+/-│ ║",
    "║ └───┘└───┘└───┘└───┘└───┘└───┘└───┘ ║", "║ ┌───┐┌───┐┌───┐┌───┐┌───┐┌───┐┌───┐ ║",
    "║ │ 0 ││ / ││ . ││ ( ││ ) ││ + ││ = │ ║", "║ └───┘└───┘└───┘└───┘└───┘└───┘└───┘ ║",
    "╚═════════════════════════════════════╝", " Type 'H' for help on/off, 'O' to exit ",
};

void expect_calculator(const grid_image& image, const char* context) {
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(image.text(r, 1, 39), calculator_rows[r - 1]) << context << " row " << r;
    EXPECT_EQ(image.attr(1, 1), attr_frame) << context;
    EXPECT_EQ(image.attr(20, 3), attr_display) << context;
    EXPECT_EQ(image.attr(2, 24), attr_help) << context;
}

std::string help_line(int r) {
    std::string utf8;
    for (char ch : help_text[r - 1]) utf8 += cp437_utf8(static_cast<std::uint8_t>(ch));
    return utf8;
}

void expect_help(const grid_image& image, int col, const char* context) {
    for (int r = 1; r <= help_lines; ++r) {
        EXPECT_EQ(image.text(r, col, 39), help_line(r)) << context << " row " << r;
        EXPECT_EQ(image.attr(col, r), attr_help) << context << " row " << r;
    }
}

}  // namespace

TEST(FraccalcLayout, CalculatorAtBothWidths) {
    for (int columns : {80, 40}) {
        const session s("", columns);
        expect_calculator(s.shown(), columns == 80 ? "80 columns" : "40 columns");
        EXPECT_EQ(s.key_attr(0, 6), attr_cursor);  // the key cursor starts on OFF
    }
    EXPECT_EQ(session("", 80).shown().text(1, 40, 41), std::string(41, ' '));
}

TEST(FraccalcLayout, HelpBesideTheCalculatorAt80Columns) {
    const session shown("H");
    expect_calculator(shown.shown(), "help shown");
    expect_help(shown.shown(), 41, "help shown");

    // Keys still work with the help shown.
    EXPECT_EQ(session("H2+3=").display(), "5");

    const session hidden("HH");
    expect_calculator(hidden.shown(), "help hidden");
    for (int r = 1; r <= help_lines; ++r) {
        EXPECT_EQ(hidden.shown().text(r, 41, 39), std::string(39, ' ')) << r;
        EXPECT_EQ(hidden.shown().attr(41, r), attr_blank) << r;
    }
}

TEST(FraccalcLayout, HelpCoversTheCalculatorAt40Columns) {
    const session shown("H", 40);
    expect_help(shown.shown(), 1, "help shown");

    // While it covers the calculator only H is taken; hiding it redraws the
    // calculator with its value.
    const session typed_under_help("12H+34=o", 40);
    expect_help(typed_under_help.shown(), 1, "keys under help");
    const session hidden("12H+34=oH", 40);
    EXPECT_EQ(hidden.display(), "12");
    EXPECT_EQ(hidden.shown().text(5, 1, 39), calculator_rows[4]);
    EXPECT_EQ(session("12H+34=oH+3=", 40).display(), "15");
}

TEST(FraccalcLayout, AResizeLaysTheScreenOutForTheNewWidth) {
    using fraccalc_test::step;
    const step to40{"", 40}, to60{"", 60}, to80{"", 80};

    // Narrower than 80 columns the help covers the calculator; H hides it and
    // shows it again there.
    expect_help(session({{"H"}, to40}, 80).shown(), 1, "80 to 40, help shown");
    expect_help(session({{"H"}, to60}, 80).shown(), 1, "80 to 60, help shown");
    expect_calculator(session({{"H"}, to40, {"H"}}, 80).shown(), "80 to 40, help hidden");
    expect_help(session({{"H"}, to40, {"HH"}}, 80).shown(), 1, "80 to 40, help shown again");
    expect_calculator(session({{""}, to40}, 80).shown(), "80 to 40");

    // At 80 columns again it stands beside the calculator.
    for (const session& s : {session({{"H"}, to40, to80}, 80), session({{"H"}, to80}, 40)}) {
        expect_calculator(s.shown(), "to 80, help shown");
        expect_help(s.shown(), 41, "to 80, help shown");
    }
    expect_calculator(session({{"H"}, to80, {"H"}}, 40).shown(), "40 to 80, help hidden");

    // The value, an entry under way and pending operations come through.
    const session typing({{"12+3"}, to40, {"4="}}, 80);
    EXPECT_EQ(typing.display(), "46");
    EXPECT_EQ(session({{"12+3"}, to40}, 80).display(), "3");
    // A resize ends the editing of settings, like any key but the arrows.
    const session editing({{"gu"}, to40, {"7"}}, 80);
    EXPECT_EQ(editing.display(), "7");
    EXPECT_EQ(editing.status().substr(34), "HEX");
}

TEST(FraccalcLayout, PlainAsciiForEveryCharacterDrawn) {
    // Where the terminal cannot show UTF-8, the frame and boxes are +, - and
    // |, and every other character drawn is a printable ASCII character.
    for (std::uint8_t ch : {0xB3, 0xBA}) EXPECT_EQ(cp437_ascii(ch), '|');
    for (std::uint8_t ch : {0xC4, 0xCD}) EXPECT_EQ(cp437_ascii(ch), '-');
    for (std::uint8_t ch : {0xB6, 0xBB, 0xBC, 0xBF, 0xC0, 0xC7, 0xC8, 0xC9, 0xD9, 0xDA})
        EXPECT_EQ(cp437_ascii(ch), '+');
    const session s("H");
    for (int r = 1; r <= screen_rows; ++r)
        for (int c = 1; c <= max_columns; ++c) {
            const char shown = cp437_ascii(s.shown().cells[r - 1][c - 1].ch);
            EXPECT_TRUE(shown >= 0x20 && shown < 0x7F && shown != '?') << "row " << r << " column " << c;
        }
}

TEST(FraccalcSettings, EditingOnTheStatusLine) {
    // While editing, the field being edited is highlighted with the cursor on it.
    const session editing("g");
    EXPECT_EQ(editing.shown().attr(36, 2), attr_cursor);
    EXPECT_EQ(editing.shown().cursor_col, 36);
    EXPECT_EQ(editing.shown().cursor_row, 2);
    const session moved("ghh");
    EXPECT_EQ(moved.shown().attr(28, 2), attr_cursor);
    EXPECT_EQ(moved.shown().attr(32, 2), attr_status);  // left after editing
    EXPECT_EQ(moved.shown().attr(36, 2), attr_status);

    struct label_case {
        const char* keys;
        int col;
        const char* label;
    };
    const label_case cases[] = {
        {"gu", 36, "HEX"},      {"guu", 36, "OCT"},    {"guuu", 36, "BIN"},
        {"guuuu", 36, "DEC"},   {"ghu", 32, "DEG"},    {"ghuu", 32, "RAD"},
        {"ghhu", 28, "B2 "},    {"ghhuu", 28, "B10"},  {"ghhuuu", 28, "Be "},
        {"ghhhu", 24, "HYP"},   {"ghhhuu", 24, "   "}, {"ghhhhhu", 24, "HYP"},  // no step left of the first setting
        {"gjjju", 36, "HEX"},                                                   // nor right of the last
        {"ghhhjju", 32, "DEG"},
    };
    for (const label_case& c : cases) EXPECT_EQ(session(c.keys).shown().text(2, c.col, 3), c.label) << c.keys;

    // Leaving settings with a key other than an arrow does nothing else with it;
    // down leaves too.
    EXPECT_EQ(session("5g7").display(), "5");
    EXPECT_EQ(session("5gn7").display(), "7");  // SET ended the entry
    EXPECT_EQ(session("5gu\x1b[B").display(), "5");
    EXPECT_EQ(session("5gu\x1b[B").status().substr(34), "HEX");

    // The settings outlast CLR.
    EXPECT_EQ(session("guoc").status().substr(34), "HEX");
}

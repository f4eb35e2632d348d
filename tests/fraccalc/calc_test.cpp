// The calculator driven by keys: typed numbers, operators with priorities and
// brackets, repeated "=", memory, errors and CLR, the display field and the key
// cursor, read off the in-memory screen.
#include <gtest/gtest.h>

#include "harness.h"

using fraccalc_test::session;

namespace {

struct keys_case {
    const char* keys;
    const char* display;
    int beeps = 0;
};

void expect_displays(const std::vector<keys_case>& cases) {
    for (const keys_case& c : cases) {
        const session s(c.keys);
        EXPECT_EQ(s.display(), c.display) << "keys " << c.keys;
        EXPECT_EQ(s.screen.beeps(), c.beeps) << "keys " << c.keys;
    }
}

// Settings in the key sequences below: SET ("g") starts on the number base,
// "h" moves left, "u" steps a setting, and "o" leaves without doing anything
// else; so "guo" is hexadecimal and "guuuo" binary.
const char* const fraction_form = "f";

}  // namespace

TEST(FraccalcExpressions, OperatorsPrioritiesAndRepeatedEquals) {
    expect_displays({
        {"2+3=", "5"},      {"2+3==", "8"},         {"2+3===", "11"},
        {"2*3=", "6"},      {"2*3==", "12"},  // the left operand is repeated for multiplication
        {"2+=", "4"},       {"2+*3=", "6"},   // the second operator key replaces the first
        {"1+2*3=", "7"},    {"2b3-1=", "5"},        {"1,2=", "3"},
        {"1a2\r", "3"},     {"9-2-3=", "4"},  // equal priorities from the left
        {"7d2=", "3.5"},    {"7%3=", "1"},          {"7%3+1=", "2"},
        {"1+7%4=", "4"},                       // MOD binds like multiply
        {"8\\2\\2=", "2"},  {"2y3y2=", "64"},  // powers too go from the left
        {"2^10=", "1024"},  {"2*(3+4)=", "14"},     {"2*[3+4]=", "14"},
        {"2*{3+4}=", "14"}, {"(1+2)*(3+4)=", "21"}, {"2*(3+(4-1)*2)=", "18"},
        {"2*(3+4=", "14"},  // "=" closes every bracket
        {"1-5=", "-4"},     {"3;", "-3"},           {"3;+5=", "2"},
    });
}

TEST(FraccalcExpressions, BracketsOutOfPlaceBeep) {
    expect_displays({
        {"12(", "12", 1},    // the digits stay
        {"12(3", "123", 1},  // and the entry goes on
        {"5)", "5", 1},
        {"(2+3))", "5", 1},
    });
}

TEST(FraccalcExpressions, ANinthPendingLevelIsAnError) {
    const session eight("1+(2+(3+(4+(5+(6+(7+(8+1=");
    EXPECT_EQ(eight.display(), "37");
    EXPECT_FALSE(eight.has("ERROR"));
    const std::string ninth = "1+(2+(3+(4+(5+(6+(7+(8+(9+";
    EXPECT_TRUE(session(ninth).has("ERROR"));

    // The error lasts until CLR, whatever keys come next, and shows no result.
    for (const char* next : {")", "=", "q", "10))))))))=", "10))))))))=="}) {
        const session after(ninth + next);
        EXPECT_TRUE(after.has("ERROR")) << "then " << next;
        EXPECT_EQ(after.display(), "9") << "then " << next;
        EXPECT_EQ(after.screen.beeps(), 0) << "then " << next;
    }
    EXPECT_EQ(session(ninth + "10))))))))=c2+3=").display(), "5");
}

TEST(FraccalcExpressions, ClearLeavesNothingPending) {
    // After CLR every calculation goes as from a fresh start, whatever was
    // pending at whatever level.
    const char* const pending[] = {"2+3", "2+", "2*(3+", "1+(2+(3+(4+", "2y3=", "5m2+3"};
    const char* const after[] = {"4+5=", "4+5==", "1+(2+(3+(4+(5+(6+(7+(8+9)))))))=", "2*3==", "7%3=", "4="};
    for (const char* before : pending)
        for (const char* keys : after) {
            const session fresh(keys);
            const session cleared(std::string(before) + "c" + keys);
            EXPECT_EQ(cleared.display(), fresh.display()) << before << " CLR " << keys;
            EXPECT_EQ(cleared.status(), fresh.status()) << before << " CLR " << keys;
        }
}

TEST(FraccalcEntry, TypingNumbers) {
    expect_displays({
        {"005", "5"},
        {"0", "0"},
        {".5", ".5"},
        {"2.50", "2.50"},  // as typed while the entry lasts
        {"2.50=", "2.5"},  // rebuilt from the value when it ends
        {"f2.50=", "5/2"},
        {"/", "0", 1},
        {"3/", "3/"},
        {"3/4", "3/4"},
        {"3/4=", ".75"},
        {"f3/4=", "3/4"},
        {"1.2.", "1.2", 1},
        {"1/2.", "1/2", 1},
        {"1.2/", "1.2", 1},
        {"1111111111111111111111111111111111111", "1111111111111111111111111111111111111"},
        {"11111111111111111111111111111111111112", "1111111111111111111111111111111111111", 1},
        {"7A", "7", 1},  // A to F are no digits in decimal
    });
}

TEST(FraccalcEntry, AKeyTheValueCannotTakeIsRefused) {
    // A digit that makes the typed number too long for a value, or a zero
    // denominator, is refused like any other character: a beep, nothing else.
    const keys_case cases[] = {
        {".1234567890123456789012345", ".123456789012345678901234", 1},
        {"1.5000000000000000000000000", "1.50000000000000000000000", 2},
        {"1/0", "1/", 1},
        {"1/00", "1/", 2},
        {"1/05", "1/5", 1},
        {"1/05=", ".2", 1},
        {"guo1/0", "1/", 1},
        {"5m1/0", "1/", 1},
    };
    for (const keys_case& c : cases) {
        const session s(c.keys);
        EXPECT_EQ(s.display(), c.display) << "keys " << c.keys;
        EXPECT_EQ(s.screen.beeps(), c.beeps) << "keys " << c.keys;
        EXPECT_FALSE(s.has("ERROR")) << "keys " << c.keys;
        EXPECT_TRUE(s.has("EXACT")) << "keys " << c.keys;
    }
    EXPECT_TRUE(session("5m1/0").has("MEM"));
}

TEST(FraccalcEntry, OtherBases) {
    expect_displays({
        {"guo1F", "1F"},
        {"guoFF+1=", "100"},
        {"guoFa1=", "10"},   // lower-case a is +, not a digit
        {"guoAb2=", "14"},   // b is multiply
        {"guoAd2=", "5"},    // d is divide
        {"guoAc", "0"},      // c is CLR
        {"guoA/3f", "A/3"},  // f is F-D
        {"guuo17+1=", "20"},
        {"guuo8", "0", 1},
        {"guuuo101", "101"},
        {"guuuo2", "0", 1},
        {"guuuo11*11=", "1001"},
        {"255guo", "FF"},  // changing the base rewrites the value
    });
}

TEST(FraccalcEntry, DeleteShortensTheEntry) {
    expect_displays({
        {"123<", "12"},
        {"123\x7f", "12"},
        {"123\x08", "12"},
        {"123\x1b[3~", "12"},
        {"1<", "0"},
        {"<", "0"},
        {"1.5<<.2", "1.2"},  // a removed point may be typed again
        {"3/<<", "0"},
        {"3/</4", "3/4"},
        {"3/4<<.5", "3.5"},
        {"1.5<2.", "1.2", 1},  // the point is still there
    });
}

TEST(FraccalcDisplay, FieldIsRightAlignedAndOverflows) {
    const session zero("");
    EXPECT_EQ(zero.field(), std::string(36, ' ') + "0");

    // A fraction too long for the field is shown in point form, with a beep.
    const session fraction(std::string(fraction_form) + "12345678901234567890d12345678901234567891=");
    EXPECT_EQ(fraction.display().substr(0, 10), ".999999999");
    EXPECT_EQ(fraction.display().size(), 37u);
    EXPECT_EQ(fraction.screen.beeps(), 1);
    EXPECT_TRUE(fraction.has("POINT"));

    // An integer too long for the field in the current base is an error.
    const session integer("99999999999999999999*99999999999999999999=");
    EXPECT_TRUE(integer.has("ERROR"));
    const session fits("9999999999999999999*99999999999999999=");
    EXPECT_EQ(fits.display(), "999999999999999989900000000000000001");
}

TEST(FraccalcDisplay, ResultsBelowTenToTheMinus36AreZero) {
    // A value shown as 0 that was not 0 is no longer exact; EXP of a large
    // negative number is such a value too, not an error.
    struct tiny_case {
        std::string keys;
        const char* display;
        bool exact;
    };
    const std::string b2 = "ghhuo", b10 = "ghhuuo";
    const tiny_case cases[] = {
        {"1d1000000000000000000d10000000000000000000=", "0", false},
        {"1d1000000000000000000d1000000000000000000=", ".000000000000000000000000000000000001", true},
        {"1/10y37=", "0", false},
        {"1/10y36=", ".000000000000000000000000000000000001", true},
        {"0+0=", "0", true},
        {"100;e", "0", false},
        {"1000;e", "0", false},
        {"1000000000000000000000000000000;e", "0", false},
        {b10 + "37;e", "0", false},
        {b10 + "36;e", ".000000000000000000000000000000000001", true},
        {b10 + "100000;e", "0", false},
        {b2 + "120;e", "0", false},
        {b2 + "16000;e", "0", false},
    };
    for (const tiny_case& c : cases) {
        const session s(c.keys);
        EXPECT_EQ(s.display(), c.display) << "keys " << c.keys;
        EXPECT_EQ(s.has("EXACT"), c.exact) << "keys " << c.keys;
        EXPECT_FALSE(s.has("ERROR")) << "keys " << c.keys;
    }
}

TEST(FraccalcDisplay, StatusLineFields) {
    const session start("");
    EXPECT_EQ(start.status(), "          EXACT POINT     Be  RAD DEC");
    EXPECT_EQ(start.status_attr(), fraccalc::attr_status);
    const session fraction("f");
    EXPECT_EQ(fraction.status(), "          EXACT FRACT     Be  RAD DEC");
    const session memory("5m");
    EXPECT_EQ(memory.status(), "      MEM EXACT POINT     Be  RAD DEC");
    const session settings("ghhhujujuo");
    EXPECT_EQ(settings.status(), "          EXACT POINT HYP B2  DEG DEC");
}

TEST(FraccalcMemory, AddRecallAndClear) {
    expect_displays({
        {"5m", "5"},
        {"5m3mr", "8"},
        {"5m2*r=", "10"},
        {"2+3m", "5"},    // M+ finishes the pending calculation
        {"2+3m4=", "4"},  // and leaves nothing pending
        {"5mcr", "0"},    // CLR empties the memory
    });
    EXPECT_TRUE(session("5m0m").has("MEM"));
    EXPECT_FALSE(session("5m5;m").has("MEM"));
}

TEST(FraccalcErrors, ErrorStateAndClear) {
    const session error("1d0=");
    EXPECT_TRUE(error.has("ERROR"));
    EXPECT_EQ(error.status_attr(), fraccalc::attr_status_error);
    EXPECT_EQ(error.key_attr(0, 5), fraccalc::attr_cursor);  // the key cursor sits on CLR
    EXPECT_EQ(error.display(), "0");

    // Other keys change nothing that shows.
    const session ignored("5m1d0=7+8=");
    EXPECT_EQ(ignored.display(), "0");
    EXPECT_TRUE(ignored.has("ERROR"));

    // CLR leaves the error, and empties the memory too.
    const session cleared("5m1d0=c");
    EXPECT_EQ(cleared.status(), "          EXACT POINT     Be  RAD DEC");
    EXPECT_EQ(cleared.status_attr(), fraccalc::attr_status);
    EXPECT_EQ(cleared.display(), "0");
    const session after("1d0=c2+3=");
    EXPECT_EQ(after.display(), "5");

    // The key cursor goes back to CLR after every key, so space clears.
    const session moved("1d0=nn");
    EXPECT_EQ(moved.key_attr(0, 5), fraccalc::attr_cursor);
    EXPECT_EQ(moved.key_attr(1, 5), fraccalc::attr_frame);
    EXPECT_FALSE(session("1d0=nn ").has("ERROR"));
}

TEST(FraccalcKeypad, KeyCursorMovesAndActivates) {
    struct cursor_case {
        const char* keys;
        int row, col;
    };
    const cursor_case cases[] = {
        {"", 0, 6},         {"j", 0, 6},  // no wrapping at the edges
        {"u", 0, 6},        {"n", 1, 6},
        {"\x1b[B", 1, 6},   {"\x1bOB", 1, 6},
        {"hhhhhhhh", 0, 0}, {"\x1b[D\x1b[D", 0, 4},
        {"nnnnnnnn", 5, 6}, {"nnnnnnnnhhhhhhhhu", 4, 0},
        {"7", 2, 0},  // a selecting key moves the cursor to its key
        {"\r", 5, 6},       {"d", 2, 5},
        {"A", 0, 6},  // hex letters type without moving it
        {"Q", 0, 6},  // keys without a meaning change nothing
    };
    for (const cursor_case& c : cases) {
        const session s(c.keys);
        for (int r = 0; r < fraccalc::keypad_rows; ++r)
            for (int k = 0; k < fraccalc::keypad_cols; ++k)
                EXPECT_EQ(s.key_attr(r, k), r == c.row && k == c.col ? fraccalc::attr_cursor : fraccalc::attr_frame)
                    << "keys " << c.keys << " key " << r << "," << k;
        EXPECT_EQ(s.shown().cursor_col, 1);
        EXPECT_EQ(s.shown().cursor_row, 24);
    }
    // Space carries out the key under the cursor: 7, 8, + then 1 and =.
    EXPECT_EQ(session("nnhhhhhh j nnnjjjj 1=").display(), "79");
}

TEST(FraccalcKeypad, LabelsTypedAsUtf8AreKeysAndNoKeyBeeps) {
    expect_displays({
        {"2\xc3\x97"
         "3=",
         "6"},  // ×
        {"7\xc3\xb7"
         "2=",
         "3.5"},                                                // ÷
        {"\xcf\x80", "3.14159265358979323846264338327950288"},  // π
        {"5Q", "5", 1},
        {"5z", "5", 1},
        {"5\xc3\xa9", "5", 1},         // é
        {"5\x1b[15~", "5", 1},         // F5
        {"5+2\xe2\x88\x92=", "7", 1},  // − (the minus sign) is no key either
    });
}

TEST(FraccalcKeypad, OffEndsTheCalculatorAndGivesTheScreenBack) {
    for (const char* off : {"o", "O", "\x1b"}) {
        fraccalc::grid_device device(80);
        device.feed(off);
        device.feed("5");  // never read
        EXPECT_EQ(fraccalc::run_calculator(device), 0) << off;
        EXPECT_TRUE(device.restored());
        EXPECT_EQ(device.screen().attr(5 * 6 + 4, 6), fraccalc::attr_pressed) << off;
        EXPECT_EQ(device.screen().text(3, 38, 1), "0") << off;
    }
}

// Wherever the calculator waits for a key when the keyboard goes away (the
// key loop, SET's editing, the help covering a narrow screen, the middle of
// a key's sequence), it stops, gives the screen back and reports status 1;
// a key cut short is no key, so nothing beeps.
TEST(FraccalcKeypad, TheKeyboardGoingAwayEndsTheRunWithStatusOne) {
    const struct {
        const char* keys;
        int columns;
    } cases[] = {{"2+3", 80}, {"g", 80}, {"H", 40}, {"\x1b", 80}, {"7\x1b[1", 80}, {"\xc3", 80}};
    for (const auto& c : cases) {
        fraccalc::grid_device device(c.columns);
        device.feed(c.keys);
        device.feed_end();
        EXPECT_EQ(fraccalc::run_calculator(device), 1) << c.keys;
        EXPECT_TRUE(device.restored()) << c.keys;
        EXPECT_EQ(device.beeps(), 0) << c.keys;
    }
}

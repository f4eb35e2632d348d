// Key decoding: the bytes a terminal sends for a key, and the code read_key
// makes of them. Each case is followed by "z", which must come out next: no
// byte of a sequence may leak into the following key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid.h"
#include "screen.h"

using namespace fraccalc;

namespace {

// A case's name, the chunks of input fed to the device, and the codes read_key must return for
// them, in order.
struct key_case {
    const char* what;
    std::vector<std::string> chunks;  // each arrives at once, a pause after it
    std::vector<int> codes;
};

// Queues every chunk on a fresh 80-column grid device before screen_open, so all input is waiting
// when the first key is read. It then reads exactly `count` codes and closes the screen.
std::vector<int> decode(const std::vector<std::string>& chunks, std::size_t count) {
    grid_device device(80);
    for (const std::string& c : chunks) device.feed(c);
    screen_open(device);
    std::vector<int> codes;
    // Exactly as many reads as expected codes. A byte left over from a sequence would shift the
    // trailing 'z' and make the last code differ.
    for (std::size_t i = 0; i < count; ++i) codes.push_back(read_key());
    screen_close();
    return codes;
}

}  // namespace

// Arrow sequences, in CSI or SS3 form and with or without a parameter of 1, become the cursor
// letters u, n, j and h. Delete becomes 127. Any other complete sequence, mouse report, Alt chord
// or unknown UTF-8 character becomes a single 0. Three UTF-8 symbols map to the calculator's '*',
// '\\' and 'p'.
TEST(FraccalcKeys, TerminalSequencesBecomeKeyCodes) {
    const key_case cases[] = {
        {"CSI up", {"\x1b[Az"}, {'u', 'z'}},
        {"CSI down", {"\x1b[Bz"}, {'n', 'z'}},
        {"CSI right", {"\x1b[Cz"}, {'j', 'z'}},
        {"CSI left", {"\x1b[Dz"}, {'h', 'z'}},
        {"SS3 up", {"\x1bOAz"}, {'u', 'z'}},
        {"SS3 down", {"\x1bOBz"}, {'n', 'z'}},
        {"SS3 right", {"\x1bOCz"}, {'j', 'z'}},
        {"SS3 left", {"\x1bOD", "z"}, {'h', 'z'}},
        {"CSI up with parameter 1", {"\x1b[1Az"}, {'u', 'z'}},
        {"Delete", {"\x1b[3~z"}, {127, 'z'}},
        {"Ctrl-Up", {"\x1b[1;5Az"}, {0, 'z'}},
        {"Home", {"\x1b[Hz"}, {0, 'z'}},
        {"F1 (SS3)", {"\x1bOPz"}, {0, 'z'}},
        {"F5", {"\x1b[15~z"}, {0, 'z'}},
        {"Insert", {"\x1b[2~z"}, {0, 'z'}},
        {"SGR mouse report", {"\x1b[<0;12;5Mz"}, {0, 'z'}},
        {"old mouse report with raw bytes", {"\x1b[M !!z"}, {0, 'z'}},
        {"Alt-x", {"\x1bxz"}, {0, 'z'}},
        {"lone Esc, then a key after a pause", {"\x1b", "z"}, {27, 'z'}},
        {"two Esc keys at once", {"\x1b\x1b", "z"}, {27, 27, 'z'}},
        {"sequence cut short by a pause", {"\x1b[1", "z"}, {0, 'z'}},
        {"SS3 cut short by a pause", {"\x1bO", "z"}, {0, 'z'}},
        {"a UTF-8 character is no key", {"\xc3\xa9z"}, {0, 'z'}},
        {"a three-byte UTF-8 character", {"\xe2\x88\x9az"}, {0, 'z'}},
        {"UTF-8 times sign", {"\xc3\x97z"}, {'*', 'z'}},
        {"UTF-8 division sign", {"\xc3\xb7z"}, {'\\', 'z'}},
        {"UTF-8 pi", {"\xcf\x80z"}, {'p', 'z'}},
        {"UTF-8 character cut short", {"\xcfz"}, {0, 'z'}},
        {"plain keys", {"5\r\x7f\x08u"}, {'5', 13, 127, 8, 'u'}},
    };
    // The vector comparison checks both the count and the order of the codes. So "\x1b[1;5Az" must
    // give one 0 and then 'z', not several codes.
    for (const key_case& c : cases) EXPECT_EQ(decode(c.chunks, c.codes.size()), c.codes) << c.what;
}

// Only the lowercase cursor letters have a direction. Uppercase 'U', 0, 127 and other letters give
// dir_none.
TEST(FraccalcKeys, DirectionsOfTheCursorLetters) {
    const int expected[][2] = {{'u', dir_up},   {'n', dir_down}, {'j', dir_right}, {'h', dir_left},
                               {'U', dir_none}, {0, dir_none},   {127, dir_none},  {'k', dir_none}};
    for (const auto& e : expected) EXPECT_EQ(key_direction(e[0]), e[1]) << e[0];
}

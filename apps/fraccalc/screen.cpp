// The screen layer's procedures over the open device, and the decoding of the
// keyboard's byte stream into the key codes the calculator works with.
#include "screen.h"

#include <cstring>

namespace fraccalc {

int screen_cols = 80;

namespace {

screen_device* device = nullptr;
int pushed_back = -1;  // a byte read ahead that belongs to the next key
bool gone = false;     // the device has answered input_ended

struct cp437_entry {
    std::uint8_t code;
    const char* utf8;
    char ascii;  // where the character set has no such character
};

// The characters beyond ASCII that the calculator draws.
constexpr cp437_entry cp437_table[] = {
    {0xB3, "│", '|'}, {0xB6, "╢", '+'}, {0xBA, "║", '|'}, {0xBB, "╗", '+'}, {0xBC, "╝", '+'}, {0xBF, "┐", '+'},
    {0xC0, "└", '+'}, {0xC4, "─", '-'}, {0xC7, "╟", '+'}, {0xC8, "╚", '+'}, {0xC9, "╔", '+'}, {0xCD, "═", '-'},
    {0xD9, "┘", '+'}, {0xDA, "┌", '+'}, {0xE3, "π", 'p'}, {0xF6, "÷", ':'}, {0xFB, "√", 'v'}, {0xFD, "²", '2'},
};

// Characters typed as UTF-8 that are the labels of keys: the keys they label.
struct typed_label {
    const char* utf8;
    int key;
};
constexpr typed_label typed_labels[] = {{"×", '*'}, {"÷", '\\'}, {"π", 'p'}};

int next_byte(int wait_ms) {
    if (pushed_back >= 0) {
        const int b = pushed_back;
        pushed_back = -1;
        return b;
    }
    const int b = device->next_byte(wait_ms);
    gone = gone || b == input_ended;
    return b;
}

int arrow_code(int final_byte) {
    switch (final_byte) {
    case 'A': return key_up;
    case 'B': return key_down;
    case 'C': return key_right;
    case 'D': return key_left;
    default: return 0;
    }
}

// After "Esc [": parameter and intermediate bytes, then one final byte. Only
// the plain arrows and Delete mean anything here; every other sequence, and
// one cut short, reads as 0.
int control_sequence() {
    char params[16];
    std::size_t length = 0;
    for (;;) {
        const int b = next_byte(escape_wait_ms);
        if (b < 0x20 || b > 0x7E) return 0;
        if (b >= 0x40) {
            params[length < sizeof params ? length : sizeof params - 1] = '\0';
            if (b == 'M' && length == 0) {
                // An old-style mouse report carries three raw bytes after it.
                for (int i = 0; i < 3 && next_byte(escape_wait_ms) >= 0; ++i) {}
                return 0;
            }
            const bool plain = length == 0 || std::strcmp(params, "1") == 0;
            if (plain) return arrow_code(b);
            if (b == '~' && std::strcmp(params, "3") == 0) return key_delete;
            return 0;
        }
        if (length < sizeof params - 1) params[length] = static_cast<char>(b);
        ++length;
    }
}

int escape_key() {
    const int b = next_byte(escape_wait_ms);
    if (b < 0) return 27;  // nothing followed: the Esc key
    if (b == '[') return control_sequence();
    if (b == 'O') return arrow_code(next_byte(escape_wait_ms));
    if (b == 27) {
        pushed_back = b;  // two Esc keys in quick succession
        return 27;
    }
    return 0;  // Alt with a key
}

// A character beyond ASCII arrives as several UTF-8 bytes: the key it labels,
// or 0 for any other.
int multibyte_key(int lead) {
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    std::string typed(1, static_cast<char>(lead));
    for (int i = 0; i < more; ++i) {
        const int b = next_byte(escape_wait_ms);
        if (b < 0) return 0;
        if ((b & 0xC0) != 0x80) {
            pushed_back = b;
            return 0;
        }
        typed += static_cast<char>(b);
    }
    for (const typed_label& t : typed_labels)
        if (typed == t.utf8) return t.key;
    return 0;
}

int decode_key() {
    const int b = next_byte(-1);
    if (b == size_changed) {
        screen_cols = device->columns() >= 80 ? 80 : 40;
        return key_resize;
    }
    if (b == 27) return escape_key();
    if (b >= 0x80) return multibyte_key(b);
    return b;
}

}  // namespace

std::string cp437_utf8(std::uint8_t ch) {
    if (ch == 0) return " ";
    if (ch >= 0x20 && ch < 0x7F) return std::string(1, static_cast<char>(ch));
    for (const cp437_entry& e : cp437_table)
        if (e.code == ch) return e.utf8;
    return "?";
}

char cp437_ascii(std::uint8_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
    for (const cp437_entry& e : cp437_table)
        if (e.code == ch) return e.ascii;
    return ch == 0 ? ' ' : '?';
}

void screen_open(screen_device& d) {
    device = &d;
    pushed_back = -1;
    gone = false;
    screen_cols = d.columns() >= 80 ? 80 : 40;
    d.clear();
}

void clear_screen() { device->clear(); }

void set_cursor(int col, int row) { device->move_cursor(col, row); }

void put_cell(std::uint8_t attr, int col, int row, std::uint8_t ch) {
    device->put(attr, col, row, ch);
    device->move_cursor(col, row);
}

void put_text(std::uint8_t attr, int col, int row, const char* text) {
    for (; *text != '\0'; ++text, ++col) put_cell(attr, col, row, static_cast<std::uint8_t>(*text));
}

void blank_line(int col, int row) { put_text(attr_blank, col, row, "                                       "); }

void screen_close() {
    device->restore();
    device = nullptr;
}

// A key cut short by the end of the input is no key: the keyboard is gone.
int read_key() {
    if (gone) return key_gone;
    const int key = decode_key();
    return gone ? key_gone : key;
}

bool keyboard_gone() { return gone; }

int key_direction(int code) {
    switch (code) {
    case key_up: return dir_up;
    case key_down: return dir_down;
    case key_right: return dir_right;
    case key_left: return dir_left;
    default: return dir_none;
    }
}

void beep() { device->bell(); }

}  // namespace fraccalc

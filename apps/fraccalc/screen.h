// The calculator's screen and keyboard: a 25-row character-cell screen with an
// attribute byte per cell, and a keyboard read one key at a time. Everything
// above this layer draws and reads only through the procedures declared here.
#ifndef FRACCALC_SCREEN_H
#define FRACCALC_SCREEN_H

#include <cstdint>
#include <string>

namespace fraccalc {

inline constexpr int screen_rows = 25;
inline constexpr int max_columns = 80;

// Cell attributes: bits 0-3 foreground colour, 4-6 background, 7 blink.
enum : std::uint8_t {
    attr_frame = 0x17,         // frame, key boxes and labels
    attr_cursor = 0x40,        // the key cursor; the setting being edited
    attr_pressed = 0x4F,       // a key while it is carried out
    attr_display = 0x70,       // the number display field
    attr_status = 0x74,        // the status line; a setting after editing
    attr_status_error = 0xF4,  // the status line while an error is shown
    attr_help = 0x02,          // help text and the prompt line
    attr_blank = 0x07,         // cleared cells
};

// What the layer draws on and reads from: a real terminal, or an in-memory
// grid that the tests and the benchmark drive. Coordinates are 1-based.
// Characters are single bytes of the PC character set (code page 437).
class screen_device {
public:
    virtual ~screen_device() = default;
    // Columns of the layout: 80, or 40 on a narrow screen.
    virtual int columns() = 0;
    // Blanks the whole screen in attribute 0x07.
    virtual void clear() = 0;
    virtual void put(std::uint8_t attr, int col, int row, std::uint8_t ch) = 0;
    virtual void move_cursor(int col, int row) = 0;
    // The next input byte. A negative wait blocks until one comes, or answers
    // size_changed once the screen has changed size (columns() then gives the
    // new layout); otherwise at most wait_ms milliseconds pass and -1 means
    // none arrived. Either answers input_ended once the keyboard is gone.
    virtual int next_byte(int wait_ms) = 0;
    virtual void bell() = 0;
    // Gives the screen back as it was before the calculator took it.
    virtual void restore() = 0;
};

inline constexpr int size_changed = -2;
inline constexpr int input_ended = -3;

// Key codes that read_key gives for the arrow keys and Delete, for a change
// of the screen's size (after which the calculator lays itself out again;
// screen_cols then holds the new width), and, from then on, for a keyboard
// that has gone (the end of the input, or a dead terminal).
enum : int {
    key_up = 'u',
    key_left = 'h',
    key_right = 'j',
    key_down = 'n',
    key_delete = 127,
    key_resize = 256,
    key_gone = 257,
};

enum direction : int { dir_none = 0, dir_up = 1, dir_down = 2, dir_right = 3, dir_left = 4 };

// How long after an Esc the rest of an escape sequence may take to arrive;
// an Esc with nothing after it within this time is the Esc key itself.
inline constexpr int escape_wait_ms = 50;

extern int screen_cols;

// A character of the calculator's texts as UTF-8: ASCII, and the code page 437
// box, frame and maths characters it draws ("?" for any other).
std::string cp437_utf8(std::uint8_t ch);
// The same in plain ASCII, for a terminal whose character set is not UTF-8:
// the frame and boxes in +, - and |, and a letter or sign for the others.
char cp437_ascii(std::uint8_t ch);

void screen_open(screen_device& device);
void clear_screen();
void set_cursor(int col, int row);
void put_cell(std::uint8_t attr, int col, int row, std::uint8_t ch);
void put_text(std::uint8_t attr, int col, int row, const char* text);
void blank_line(int col, int row);
void screen_close();
int read_key();
// True once read_key has answered key_gone.
bool keyboard_gone();
int key_direction(int code);
void beep();

}  // namespace fraccalc

#endif

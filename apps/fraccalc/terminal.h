// The calculator's screen on a real terminal: raw keyboard input through
// termios, output as ANSI/VT escape sequences on the alternate screen.
#ifndef FRACCALC_TERMINAL_H
#define FRACCALC_TERMINAL_H

#include <string>

#include "screen.h"

namespace fraccalc {

struct terminal_size {
    int columns, rows;
};

// The size of the terminal on standard output; false if it is no terminal.
bool query_terminal_size(terminal_size& size);

class terminal_device : public screen_device {
public:
    // Takes the terminal: raw input, alternate screen, and handlers that give
    // it back on every way out (exit, the usual termination signals, fatal
    // signals) and take it again after a suspension. Without utf8_charset the
    // characters beyond ASCII are drawn in plain ASCII.
    terminal_device(terminal_size terminal, bool utf8_charset);
    ~terminal_device() override;

    int columns() override { return layout_columns; }
    void clear() override;
    void put(std::uint8_t attr, int col, int row, std::uint8_t ch) override;
    void move_cursor(int col, int row) override;
    int next_byte(int wait_ms) override;
    void bell() override;
    void restore() override;

private:
    struct shown_cell {
        std::uint8_t ch, attr;
    };

    void repaint();
    void flush();
    void emit_cell(int col, int row);
    void handle_events();

    int layout_columns;
    bool utf8;
    bool size_change_due = false;  // to be reported at the next key read
    terminal_size size;
    shown_cell cells[screen_rows][max_columns];
    int cursor_col = 1, cursor_row = 1;
    std::string out;
    int out_attr = -1;             // attribute last set on the terminal
    int out_col = 0, out_row = 0;  // where the terminal's cursor is, 0 if unknown
};

}  // namespace fraccalc

#endif

// The terminal screen. Drawing goes into a copy of the cell grid and into an
// output buffer written out before each key read, so that a suspension or a
// resize can repaint everything from the copy. The terminal's own settings are
// kept aside and put back, together with the user's screen, on every way out.
#include "terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace fraccalc {

namespace {

// Alternate screen on, line wrap off; and back: plain colours, wrap on,
// cursor shown, the user's screen.
constexpr char take_sequence[] = "\x1b[?1049h\x1b[?7l";
constexpr char give_sequence[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// State the signal handlers share with the device; only async-signal-safe
// calls touch it there.
termios saved_settings;
termios raw_settings;
volatile std::sig_atomic_t taken = 0;
volatile std::sig_atomic_t in_use = 0;  // from the device's start to restore()
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t resumed = 0;

// Signals whose default action does not end the program: it stops (those
// handled below, or a background read or write), continues, or ignores them.
// SIGKILL cannot be caught. Every other signal ends the program, and gets a
// handler that gives the terminal back first.
constexpr int not_ending_signals[] = {SIGKILL, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGCHLD, SIGURG, SIGWINCH};

// The ending signals that have the handler: not those the program was started
// with ignored, which stay ignored.
sigset_t ending_signals;

void write_all(const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

void take_terminal() {
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_settings);
    write_all(take_sequence, sizeof take_sequence - 1);
    taken = 1;
}

void give_terminal_back() {
    if (!taken) return;
    taken = 0;
    write_all(give_sequence, sizeof give_sequence - 1);
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_settings);
}

// Suspend, resume and resize: blocked except while waiting for a key, where
// their repaint can be done safely.
sigset_t repaint_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, SIGCONT);
    sigaddset(&set, SIGWINCH);
    return set;
}

void set_handler(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a blocked read wakes up to repaint
    ::sigaction(sig, &action, nullptr);
}

// Gives the terminal back, then lets the signal do what it would have done:
// it is blocked while this runs and arrives again as soon as this returns.
void on_ending_signal(int sig) {
    const int saved_errno = errno;
    give_terminal_back();
    set_handler(sig, SIG_DFL);
    ::raise(sig);
    errno = saved_errno;
}

// Ctrl-Z: the terminal goes back to the shell while the program is stopped.
// On continuing, on_resume takes it again.
void on_suspend(int) {
    const int saved_errno = errno;
    give_terminal_back();
    set_handler(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    ::raise(SIGTSTP);  // stops here until fg
    ::sigprocmask(SIG_BLOCK, &tstp, nullptr);
    set_handler(SIGTSTP, on_suspend);
    errno = saved_errno;
}

// However the program was stopped (Ctrl-Z, SIGSTOP, a background read), the
// shell may have put its own terminal settings and screen in place meanwhile:
// take the terminal again and repaint.
void on_resume(int) {
    if (!in_use) return;
    const int saved_errno = errno;
    take_terminal();
    resumed = 1;
    errno = saved_errno;
}

// Puts on_ending_signal on every ending signal the program was not started
// with ignored, and notes which in ending_signals.
void catch_ending_signals() {
    sigemptyset(&ending_signals);
    for (int sig = 1; sig <= SIGRTMAX; ++sig) {
        bool ending = true;
        for (int other : not_ending_signals) ending = ending && sig != other;
        struct sigaction current {};
        if (!ending || ::sigaction(sig, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        set_handler(sig, on_ending_signal);
        sigaddset(&ending_signals, sig);
    }
}

void on_resize(int) { resized = 1; }

// Signals that only ask for a repaint are let in while the device waits for
// input, so that none is missed between the check and the wait.
sigset_t waiting_mask;

constexpr int pc_to_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_number(std::string& out, int n) { out += std::to_string(n); }

// The sequence that puts the terminal's cursor on (col, row).
void append_cursor_move(std::string& out, int col, int row) {
    out += "\x1b[";
    append_number(out, row);
    out += ';';
    append_number(out, col);
    out += 'H';
}

}  // namespace

bool query_terminal_size(terminal_size& size) {
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return false;
    size = terminal_size{ws.ws_col, ws.ws_row};
    return true;
}

terminal_device::terminal_device(terminal_size terminal, bool utf8_charset)
    : layout_columns(terminal.columns >= 80 ? 80 : 40), utf8(utf8_charset), size(terminal), cells{} {
    ::tcgetattr(STDIN_FILENO, &saved_settings);
    raw_settings = saved_settings;
    raw_settings.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | INPCK);
    raw_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw_settings.c_cc[VMIN] = 1;
    raw_settings.c_cc[VTIME] = 0;

    std::atexit(give_terminal_back);
    catch_ending_signals();
    set_handler(SIGTSTP, on_suspend);
    set_handler(SIGCONT, on_resume);
    set_handler(SIGWINCH, on_resize);
    const sigset_t repaint = repaint_signals();
    ::sigprocmask(SIG_BLOCK, &repaint, &waiting_mask);
    sigdelset(&waiting_mask, SIGTSTP);
    sigdelset(&waiting_mask, SIGCONT);
    sigdelset(&waiting_mask, SIGWINCH);
    in_use = 1;
    take_terminal();
}

terminal_device::~terminal_device() { restore(); }

void terminal_device::clear() {
    for (auto& row : cells)
        for (auto& c : row) c = shown_cell{' ', attr_blank};
    repaint();
}

void terminal_device::put(std::uint8_t attr, int col, int row, std::uint8_t ch) {
    if (col < 1 || col > max_columns || row < 1 || row > screen_rows) return;
    cells[row - 1][col - 1] = shown_cell{ch, attr};
    if (col <= size.columns && row <= size.rows) emit_cell(col, row);
}

void terminal_device::move_cursor(int col, int row) {
    cursor_col = col;
    cursor_row = row;
}

void terminal_device::emit_cell(int col, int row) {
    if (col != out_col || row != out_row) append_cursor_move(out, col, row);
    const shown_cell& c = cells[row - 1][col - 1];
    if (c.attr != out_attr) {
        const int fg = c.attr & 0x0F;
        out += (c.attr & 0x80) != 0 ? "\x1b[0;5;" : "\x1b[0;";
        append_number(out, fg < 8 ? 30 + pc_to_ansi[fg] : 90 + pc_to_ansi[fg - 8]);
        out += ';';
        append_number(out, 40 + pc_to_ansi[(c.attr >> 4) & 7]);
        out += 'm';
        out_attr = c.attr;
    }
    if (utf8)
        out += cp437_utf8(c.ch);
    else
        out += cp437_ascii(c.ch);
    // At the right edge the cursor stays put (wrapping is off).
    out_col = col < size.columns ? col + 1 : 0;
    out_row = row;
}

// Clears the terminal to blanks in attribute 0x07 and draws every other cell
// that fits on it.
void terminal_device::repaint() {
    out += "\x1b[0;37;40m\x1b[2J";
    out_attr = attr_blank;
    out_col = out_row = 0;
    for (int row = 1; row <= screen_rows && row <= size.rows; ++row)
        for (int col = 1; col <= max_columns && col <= size.columns; ++col) {
            const shown_cell& c = cells[row - 1][col - 1];
            if (c.ch != 0 && !(c.ch == ' ' && c.attr == attr_blank)) emit_cell(col, row);
        }
}

void terminal_device::flush() {
    if (cursor_col != out_col || cursor_row != out_row) {
        append_cursor_move(out, cursor_col, cursor_row);
        out_col = cursor_col;
        out_row = cursor_row;
    }
    // A signal that ends the program writes to the terminal too: keep it from
    // landing inside an escape sequence.
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &ending_signals, &previous);
    if (taken) write_all(out.data(), out.size());
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    out.clear();
}

void terminal_device::handle_events() {
    if (resized) {
        resized = 0;
        query_terminal_size(size);
        layout_columns = size.columns >= 80 ? 80 : 40;
        size_change_due = true;
    }
    if (resumed) {
        resumed = 0;
        repaint();
    }
}

int terminal_device::next_byte(int wait_ms) {
    for (;;) {
        handle_events();
        // The calculator draws itself afresh for the new size.
        if (size_change_due && wait_ms < 0) {
            size_change_due = false;
            return size_changed;
        }
        flush();
        pollfd input{STDIN_FILENO, POLLIN, 0};
        timespec timeout{wait_ms / 1000, (wait_ms % 1000) * 1000000L};
        const int ready = ::ppoll(&input, 1, wait_ms < 0 ? nullptr : &timeout, &waiting_mask);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return -1;
        unsigned char b = 0;
        const ssize_t n = ready > 0 ? ::read(STDIN_FILENO, &b, 1) : -1;
        if (n == 1) return b;
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return input_ended;  // end of input, or a dead terminal
    }
}

void terminal_device::bell() { out += '\a'; }

void terminal_device::restore() {
    if (!taken) return;
    flush();
    in_use = 0;
    give_terminal_back();
    for (int sig = 1; sig <= SIGRTMAX; ++sig)
        if (sigismember(&ending_signals, sig) == 1) set_handler(sig, SIG_DFL);
    set_handler(SIGTSTP, SIG_DFL);
    set_handler(SIGCONT, SIG_DFL);
    set_handler(SIGWINCH, SIG_DFL);
    const sigset_t repaint = repaint_signals();
    ::sigprocmask(SIG_UNBLOCK, &repaint, nullptr);
}

}  // namespace fraccalc

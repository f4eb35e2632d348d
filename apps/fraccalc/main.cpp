// fraccalc: the exact-fraction calculator on the terminal it is started in.
#include <unistd.h>

#include <cstdio>

#include "calc.h"
#include "terminal.h"

int main() {
    using namespace fraccalc;
    terminal_size size{};
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO) || !query_terminal_size(size)) {
        std::fputs("fraccalc: standard input and output must be a terminal\n", stderr);
        return 1;
    }
    if (size.columns < 40 || size.rows < screen_rows) {
        std::fprintf(stderr, "fraccalc: the terminal has %d columns and %d rows; it needs at least 40 and %d\n",
                     size.columns, size.rows, screen_rows);
        return 1;
    }
    terminal_device terminal(size);
    run_calculator(terminal);
    return 0;
}

// fraccalc: the exact-fraction calculator on the terminal it is started in.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "calc.h"
#include "standard_options.h"
#include "terminal.h"

namespace {

constexpr const char* usage =
    "Usage: fraccalc [--help | --version]\n"
    "\n"
    "A full-screen calculator that keeps every value as an exact fraction\n"
    "wherever it can. It takes over the terminal (at least 40 columns by 25\n"
    "rows) until it is left.\n"
    "\n"
    "Type digits (A-F in hexadecimal), / for a fraction, . for a decimal point,\n"
    "+, -, * or b (times), \\ or d (divide), ^ (power), brackets, and = or Enter\n"
    "for the result; or move over the keypad with the arrow keys and press the\n"
    "key under the cursor with the space bar. c clears, f switches between\n"
    "fractions and decimals, H shows the help with every key. Esc or o leaves.\n";

void print_usage() { std::fputs(usage, stdout); }

// True when the locale's character set is UTF-8, so that the frame and the
// signs beyond ASCII can be drawn as they are.
bool utf8_locale() {
    // Without setting LC_CTYPE from the environment, nl_langinfo would report the codeset of the
    // default C locale rather than the user's.
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    // Both spellings of the UTF-8 name are accepted; any other codeset gives false.
    return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace fraccalc;
    // The helper gets print_usage for the help text; the program ends with status 0 when the
    // helper reports that it answered an option.
    if (korvex_apps::answered_standard_option(argc, argv, "fraccalc", print_usage)) return 0;
    // Any argument left over is refused, and only the first one is named in the message.
    if (argc > 1) {
        std::fprintf(stderr, "fraccalc: unknown argument '%s'; try 'fraccalc --help'\n", argv[1]);
        return 1;
    }
    terminal_size size{};
    // The same message covers a redirected input or output and a failed size query.
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO) || !query_terminal_size(size)) {
        std::fputs("fraccalc: standard input and output must be a terminal\n", stderr);
        return 1;
    }
    // An unset TERM passes this check.
    if (const char* term = std::getenv("TERM"); term != nullptr && std::strcmp(term, "dumb") == 0) {
        std::fputs("fraccalc: this terminal (TERM=dumb) cannot place the cursor, which the calculator needs\n", stderr);
        return 1;
    }
    // 40 columns is the narrow layout's width; all 25 rows are always needed.
    if (size.columns < 40 || size.rows < screen_rows) {
        std::fprintf(stderr, "fraccalc: the terminal has %d columns and %d rows; it needs at least 40 and %d\n",
                     size.columns, size.rows, screen_rows);
        return 1;
    }
    terminal_device terminal(size, utf8_locale());
    return run_calculator(terminal);
}

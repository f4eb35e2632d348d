// Error reporting and the routine trace.
#include "internal.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

constexpr const char* routine_names[] = {
#define KORVEX_ROUTINE_NAME(name, text) text,
    KORVEX_ROUTINE_LIST(KORVEX_ROUTINE_NAME)
#undef KORVEX_ROUTINE_NAME
};
constexpr int routine_count = std::ssize(routine_names);

// The error table, by error number; liberror ends each message with a newline.
constexpr const char* error_messages[] = {"",
#define KORVEX_ERROR_MESSAGE(name, message) message,
                                          KORVEX_ERROR_LIST(KORVEX_ERROR_MESSAGE)
#undef KORVEX_ERROR_MESSAGE
};
constexpr int error_count = std::ssize(error_messages);

// Deepest level that holds a recorded trace number; a chain deeper than the
// stack keeps counting in trace_depth but records nothing past the last level.
int recorded_level(int depth) { return depth < trace_levels ? depth : trace_levels - 1; }

const char* routine_name(int level) {
    const int number = lib.trace_stack[recorded_level(level)];
    return number >= 0 && number < routine_count ? routine_names[number] : "?";
}

}  // namespace

const char* error_message(int n) { return n > 0 && n < error_count ? error_messages[n] : ""; }

void error_continue(bool on) {
    lib.continue_errors = on;
    lib.soft_errors = on;
}

void errputs(const char* text) {
    for (; *text != '\0'; ++text) std::fputc(*text, stdout);
}

void enter_routine(std::int16_t number) { enter_traced(number); }

void leave_routine() { leave_traced(); }

void traceline() {
    for (int i = 0; i < lib.trace_depth; ++i) std::fputc('-', stdout);
    std::fputc('>', stdout);
    errputs(routine_name(lib.trace_depth));
    std::fputc('\n', stdout);
}

void liberror(std::int16_t n) {
    if (lib.soft_errors) {
        lib.err_code = n;
        return;
    }
    errputs("\nKORVEX error from routine ");
    errputs(routine_name(lib.trace_depth));
    errputs("\n");
    for (int level = recorded_level(lib.trace_depth) - 1; level >= 0; --level) {
        errputs("              called from ");
        errputs(routine_name(level));
        errputs("\n");
    }
    errputs(error_message(n));
    errputs("\n");
    // A library failure must not look like success to whoever ran the program.
    std::exit(1);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

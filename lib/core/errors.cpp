// Error reporting and the routine trace.
#include "internal.h"

#include <cstdio>
#include <cstdlib>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

constexpr const char* routine_names[] = {
    "your program", "innum", "otnum", "jack", "normalise", "multiply", "divide", "incr",
    "decr", "premult", "subdiv", "fdsize", "egcd", "cbase", "cinnum", "cotnum",
    "nroot", "power", "powmod", "bigdig", "bigrand", "nxprime", "isprime", "korvar",
    "mad", "korsys", "putdig", "add", "subtract", "select", "xgcd", "fpack",
    "dconv", "shift", "round", "fmul", "fdiv", "fadd", "fsub", "fcomp",
    "fconv", "frecip", "fpmul", "fincr", "fsize", "ftrunc", "frand", "sftbit",
    "build", "log2", "exp2", "fpower", "froot", "fpi", "fexp", "flog",
    "fpowf", "ftan", "fatan", "fsin", "fasin", "fcos", "facos", "ftanh",
    "fatanh", "fsinh", "fasinh", "fcosh", "facosh", "flop", "gprime", "powltr",
    "fastmult", "crt_init", "crt", "otstr", "instr", "cotstr", "cinstr",
};
static_assert(sizeof routine_names / sizeof routine_names[0] == 79);

// The error table, by error number; liberror ends each message with a newline.
constexpr const char* error_messages[] = {
    "",
    "Number base too big for representation",
    "Division by zero attempted",
    "Overflow - Number too big",
    "Internal result is negative",
    "Input format error",
    "Illegal number base",
    "Illegal parameter usage",
    "Out of space",
    "Even root of a negative number",
    "Raising integer to negative power",
    "Attempt to take illegal root",
    "Integer operation attempted on Flash number",
    "Flash overflow",
    "Numbers too big",
    "Log of a non-positive number",
    "Double to flash conversation failure",
    "I/O buffer overflow",
    "KORVEX not initialised - no call to korsys()",
};

// Deepest level that holds a recorded trace number; a chain deeper than the
// stack keeps counting in trace_depth but records nothing past the last level.
int recorded_level(int depth) { return depth < trace_levels ? depth : trace_levels - 1; }

const char* routine_name(int level) {
    const int number = lib.trace_stack[recorded_level(level)];
    return number >= 0 && number < 79 ? routine_names[number] : "?";
}

}  // namespace

const char* error_message(int n) {
    constexpr int count = sizeof error_messages / sizeof error_messages[0];
    return n > 0 && n < count ? error_messages[n] : "";
}

void error_continue(bool on) {
    lib.continue_errors = on;
    lib.soft_errors = on;
}

void errputs(const char* text) {
    for (; *text != '\0'; ++text) std::fputc(*text, stdout);
}

void enter_routine(std::int16_t number) {
    ++lib.trace_depth;
    if (lib.trace_depth < trace_levels) lib.trace_stack[lib.trace_depth] = number;
    if (lib.trace_print) traceline();
}

void leave_routine() { --lib.trace_depth; }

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

}  // namespace korvex

// Error reporting and the routine trace.
#include "internal.h"

#include <cstdio>
#include <cstdlib>

namespace korvex {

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

constexpr const char* error_messages[] = {
    "",
    "Number base too big for representation\n",
    "Division by zero attempted\n",
    "Overflow - Number too big\n",
    "Internal result is negative\n",
    "Input format error\n",
    "Illegal number base\n",
    "Illegal parameter usage\n",
    "Out of space\n",
    "Even root of a negative number\n",
    "Raising integer to negative power\n",
    "Attempt to take illegal root\n",
    "Integer operation attempted on Flash number\n",
    "Flash overflow\n",
    "Numbers too big\n",
    "Log of a non-positive number\n",
    "Double to flash conversation failure\n",
    "I/O buffer overflow\n",
    "KORVEX not initialised - no call to korsys()\n",
};

// Deepest level that holds a recorded trace number; a chain deeper than the
// stack keeps counting in trace_depth but records nothing past the last level.
int recorded_level(int depth) { return depth < trace_levels ? depth : trace_levels - 1; }

const char* routine_name(int level) {
    const int number = lib.trace_stack[recorded_level(level)];
    return number >= 0 && number < 79 ? routine_names[number] : "?";
}

}  // namespace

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
    errputs(n > 0 && n < 19 ? error_messages[n] : "\n");
    // A library failure must not look like success to whoever ran the program.
    std::exit(1);
}

}  // namespace korvex

// The two options every program answers before it starts any work, as
// terminal programs do: --help prints how to use it, --version its version;
// either ends the program with status 0.
#ifndef KORVEX_STANDARD_OPTIONS_H
#define KORVEX_STANDARD_OPTIONS_H

#include <cstdio>
#include <cstring>

namespace korvex_apps {

// True when the only argument is --help or --version and its answer was printed.
inline bool answered_standard_option(int argc, char** argv, const char* program, void (*print_help)()) {
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        print_help();
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s (KORVEX) %s\n", program, KORVEX_PROGRAM_VERSION);
        return true;
    }
    return false;
}

}  // namespace korvex_apps

#endif

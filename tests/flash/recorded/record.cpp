// Writes the digests of the recorded flash cases of this word build, one
// line each, to the file named on the command line. Run once on a library
// whose results are to be kept; recorded_test.cpp compares against the file.
#include <cstdio>

#include "cases.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s results-file\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    korvex_test::recorded::run_all(
        [&](const std::string&, const std::string&, std::uint32_t h) { std::fprintf(out, "%08x\n", h); });
    return std::fclose(out) == 0 ? 0 : 1;
}

// Reading the user's answers: whole lines of any length, and the end of input.
#include "enrol.h"

namespace enrol {

bool read_line(std::string& line) {
    std::fflush(stdout);  // the prompt before the answer
    line.clear();
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (c == EOF && line.empty()) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a DOS line end
    return true;
}

void input_ended(const char* consequence) { std::printf("\nEnd of input - %s\n", consequence); }

}  // namespace enrol

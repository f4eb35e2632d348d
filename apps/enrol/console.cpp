// Reading lines of the user's answers and of files: whole lines of any length,
// ending in LF or CR LF, and the end of input.
#include "enrol.h"

namespace enrol {

bool read_line(std::FILE* stream, std::string& line) {
    line.clear();
    int c;
    while ((c = std::fgetc(stream)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (c == EOF && line.empty()) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a CR LF line end
    return true;
}

bool read_line(std::string& line) {
    std::fflush(stdout);  // the prompt before the answer
    return read_line(stdin, line);
}

void input_ended(const char* consequence) { std::printf("\nEnd of input - %s\n", consequence); }

}  // namespace enrol

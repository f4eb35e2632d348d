// Runs test code or a built program in a child process, capturing what it
// writes to standard output and how it ends: the library's error path and the
// programs end the process.
#ifndef KORVEX_TEST_CHILD_H
#define KORVEX_TEST_CHILD_H

#include <functional>
#include <string>
#include <vector>

namespace korvex_test {

struct child_result {
    int status;  // the exit code, or -1 if the child did not exit normally
    std::string output;
};

// Runs body in a child whose standard output is captured; the child ends with
// status 0 when body returns.
child_result run_in_child(const std::function<void()>& body);

// Replaces the (child) process by the program at path with the arguments.
[[noreturn]] void exec_program(const char* path, const std::vector<std::string>& args);

}  // namespace korvex_test

#endif

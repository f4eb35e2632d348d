// Runs a piece of test code in a child process, capturing what it writes to
// standard output and how it ends: the library's error path ends the program.
#ifndef KORVEX_TEST_CHILD_H
#define KORVEX_TEST_CHILD_H

#include <functional>
#include <string>

namespace korvex_test {

struct child_result {
    int exit_status;  // the exit code, or -1 if the child did not exit normally
    std::string output;
};

child_result run_in_child(const std::function<void()>& body);

}  // namespace korvex_test

#endif

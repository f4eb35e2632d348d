#include "child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace korvex_test {

namespace {

// Code under test may end the process: the library's error report, or the
// programs' own code, which exits with status 0 when it is done. A test binary
// ended that way would look successful with the rest of its tests never run,
// so an exit while a test body runs is made a failure. A child process (below)
// may exit.
bool test_running = false;

class exit_watch : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { test_running = true; }
    void OnTestEnd(const ::testing::TestInfo&) override { test_running = false; }
};

void fail_exit_inside_a_test() {
    if (!test_running) return;
    std::fflush(stdout);
    std::fputs("\nthe process exited in the middle of a test\n", stderr);
    _exit(1);
}

const bool exit_watch_installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new exit_watch);
    std::atexit(fail_exit_inside_a_test);
    return true;
}();

}  // namespace

child_result run_in_child(const std::function<void()>& body) {
    std::fflush(stdout);
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        test_running = false;
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        body();
        std::fflush(stdout);
        _exit(0);
    }
    close(fds[1]);
    child_result result{-1, {}};
    char buffer[4096];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

void exec_program(const char* path, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(path)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    execv(path, argv.data());
    _exit(127);
}

}  // namespace korvex_test

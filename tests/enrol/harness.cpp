/*
 * Runs the enrol program in a child process through korvex_test::run_in_child, inside a given
 * folder with its standard input read from a file, and gives tests a self-removing temporary
 * folder plus small file helpers to inspect what the program left behind. run_enrol writes the
 * input file before the child starts. The child opens and unlinks that file, changes folder, then
 * sets the umask, the size limit and the closed descriptors before exec.
 */
#include "harness.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace enrol_test {

run_result run_enrol(const std::string& dir, const std::vector<std::string>& args, const std::string& input,
                     const run_options& options) {
    // The input goes through a file so that a long answer cannot block the pipe.
    const std::string input_path = dir + "/.input";
    write_file(input_path, input);
    return korvex_test::run_in_child([&] {
        const int in = open(input_path.c_str(), O_RDONLY);
        // Unlinking right after open keeps the descriptor readable while taking the input file out
        // of the folder the program sees.
        unlink(input_path.c_str());
        // A child that cannot open the input or enter the folder exits with 127 before exec.
        if (in < 0 || chdir(dir.c_str()) != 0) _exit(127);
        dup2(in, STDIN_FILENO);
        umask(0);  // the program alone must keep its files private
        if (options.file_size_limit >= 0) {
            // A write past the limit then fails with EFBIG instead of a signal.
            std::signal(SIGXFSZ, SIG_IGN);
            // A negative limit means no cap; a limit of 0 makes every non-empty write fail.
            const auto size = static_cast<rlim_t>(options.file_size_limit);
            const rlimit limit{size, size};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // This runs after dup2, so a listed 0 also closes the redirected input.
        for (int fd : options.closed_descriptors) close(fd);
        korvex_test::exec_program(ENROL_PROGRAM, args);
    });
}

temp_dir::temp_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "enrol-XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside pattern's buffer, so pattern then names the created
    // folder; failure aborts the whole test process.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
}

temp_dir::~temp_dir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ignored);
}

bool file_exists(const std::string& path) {
    struct stat info;
    // lstat counts a dangling symlink as existing.
    return lstat(path.c_str(), &info) == 0;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> read_lines(const std::string& path) {
    std::istringstream in(read_file(path));
    std::vector<std::string> lines;
    // A last line without a newline is kept, and a trailing newline adds no empty line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

unsigned file_mode(const std::string& path) {
    struct stat info;
    // Keeps the permission, setuid, setgid and sticky bits; a missing file gives 0.
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace enrol_test

// Runs the enrol program as a user would: in a folder of its own, with the
// answers piped into standard input.
#ifndef ENROL_TEST_HARNESS_H
#define ENROL_TEST_HARNESS_H

#include "child.h"

#include <string>
#include <vector>

namespace enrol_test {

using run_result = korvex_test::child_result;

struct run_options {
    long file_size_limit = -1;              // >= 0: caps the size of any file it writes (in bytes)
    std::vector<int> closed_descriptors{};  // closed before the program starts
};

// Runs enrol with the arguments in folder dir, input as its standard input.
// It runs with umask 0, so the modes of its files are its own choice.
run_result run_enrol(const std::string& dir, const std::vector<std::string>& args, const std::string& input,
                     const run_options& options = {});

// A fresh temporary folder, removed with everything in it at the end of scope.
class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

bool file_exists(const std::string& path);
std::string read_file(const std::string& path);
std::vector<std::string> read_lines(const std::string& path);
void write_file(const std::string& path, const std::string& text);
// The permission bits of a file.
unsigned file_mode(const std::string& path);

}  // namespace enrol_test

#endif

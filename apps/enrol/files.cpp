// Files that hold secrets: created for their owner only, and checked to the
// last byte written.
#include "enrol.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace enrol {

namespace {

bool is_control(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

bool usable_file_name(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (is_control(c)) return false;
    }
    return true;
}

std::string printable(const std::string& name) {
    std::string shown = name;
    for (char& c : shown) {
        if (is_control(c)) c = '?';
    }
    return shown;
}

std::FILE* create_private(const std::string& path, bool must_be_new) {
    // Never follow a link: a planted link would send the secret elsewhere.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | (must_be_new ? O_EXCL : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, S_IRUSR | S_IWUSR);
    if (fd < 0) return nullptr;
    // An existing file keeps its mode on open: narrow it before anything is written.
    std::FILE* file = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 ? ::fdopen(fd, "w") : nullptr;
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

bool close_written(std::FILE* file) {
    const bool written = std::fflush(file) == 0 && !std::ferror(file);
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written) errno = error;
    return written && closed;
}

}  // namespace enrol

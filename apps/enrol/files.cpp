// Files that hold secrets: created for their owner only, never through a
// second name, and checked to the last byte written; and the console's
// descriptors, kept open so that no such file can take their place.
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

// Makes a file just opened for writing private and empty, unless another name
// (a hard link) reaches it: rewriting it would change that other file too.
bool make_private_and_empty(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0) return false;
    if (info.st_nlink > 1) {
        errno = EMLINK;
        return false;
    }
    // An existing file keeps its mode on open: narrow it before anything is written.
    return ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && ::ftruncate(fd, 0) == 0;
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

bool open_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lower descriptors are open by now, so this one is the lowest free.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened != fd) {
            if (opened >= 0) ::close(opened);
            return false;
        }
    }
    return true;
}

std::FILE* create_private(const std::string& path, bool must_be_new) {
    // Never follow a link: a planted link would send the secret elsewhere. The
    // file is emptied only once it is known to be ours to rewrite.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | (must_be_new ? O_EXCL : 0);
    const int fd = ::open(path.c_str(), flags, S_IRUSR | S_IWUSR);
    if (fd < 0) return nullptr;
    std::FILE* file = make_private_and_empty(fd) ? ::fdopen(fd, "w") : nullptr;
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

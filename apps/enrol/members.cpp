// The member loop: one key file per typed name until an empty name.
#include "enrol.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace enrol {

using namespace korvex;

namespace {

// Line 1 the identifying text, then the member key and n in base 60.
void write_key(std::FILE* file, key_numbers& k, const std::string& text) {
    // The text read back as base-256 digits is the text itself; an empty text
    // is the number 0, which has no digits to write.
    if (!text.empty()) otnum(k.user_num, file);
    std::fputc('\n', file);
    cotnum(k.member_key, file);
    cotnum(k.net_modulus, file);
}

// The identifying text as used: up to a NUL and at most id_text_limit characters.
std::string cut_identifying_text(const std::string& line) {
    return line.substr(0, std::min(line.find('\0'), id_text_limit));
}

enum class key_result { written, not_written, input_ended };

// Issues the key for one typed name, or says why not.
key_result issue_one_key(key_numbers& k, const std::string& name) {
    const std::string path = name + ".kst";
    if (!usable_file_name(name)) {
        std::printf("Cannot use \"%s\" as a file name\n", printable(path).c_str());
        return key_result::not_written;
    }
    std::FILE* file = create_private(path, false);
    if (file == nullptr) {
        std::printf("Cannot create key file %s: %s\n", printable(path).c_str(), std::strerror(errno));
        return key_result::not_written;
    }
    std::printf("Input identifying text - one line only < 36 chars \n");
    std::printf("                                    <\n");
    std::string line;
    if (!read_line(line)) {
        std::fclose(file);
        std::remove(path.c_str());
        input_ended(("no key was written to " + printable(path)).c_str());
        return key_result::input_ended;
    }
    const std::string text = cut_identifying_text(line);
    make_member_key(k, text);
    write_key(file, k, text);
    if (close_written(file)) return key_result::written;
    std::printf("Cannot write key file %s: %s\n", printable(path).c_str(), std::strerror(errno));
    std::remove(path.c_str());
    return key_result::not_written;
}

}  // namespace

members_outcome issue_member_keys(key_numbers& k) {
    std::printf("\nCreate key files for new users - press return on its own when finished\n");
    bool all_written = true;
    std::string name;
    for (;;) {
        std::printf("\nFilename (.KST extension understood): ");
        if (!read_line(name)) {
            input_ended("no more key files");
            break;
        }
        if (name.empty()) break;
        const key_result result = issue_one_key(k, name);
        if (result == key_result::input_ended) return members_outcome::input_ended;
        if (result == key_result::not_written) all_written = false;
    }
    return all_written ? members_outcome::all_written : members_outcome::some_not_written;
}

}  // namespace enrol

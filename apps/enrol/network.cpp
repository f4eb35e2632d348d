// The network: read from its file, or made from the user's random numbers and
// kept in a new file if the user wants it.
#include "enrol.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace enrol {

using namespace korvex;

namespace {

std::string network_path(const std::string& name) { return name + ".IDS"; }

// Parses a whole line as a signed 32-bit decimal number, spaces around allowed.
bool parse_seed(const std::string& line, std::int32_t& seed) {
    const char* start = line.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(start, &end, 10);
    if (end == start || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
    if (line.find_first_not_of(' ', static_cast<std::size_t>(end - start)) != std::string::npos) return false;
    seed = static_cast<std::int32_t>(value);
    return true;
}

bool ask_seed(std::int32_t& seed) {
    std::string line;
    for (;;) {
        std::printf("Enter 9  digit random number = ");
        if (!read_line(line)) return false;
        if (parse_seed(line, seed)) return true;
        std::printf("Not a number - please type a whole number of up to 9 digits\n");
    }
}

std::size_t count_digits(const std::string& line) {
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), is_digit));
}

// u = a decimal whole number typed by the user, not negative, of at most
// max_start_digits digits so that the primes made from it can carry keys.
bool ask_start_number(bignum u) {
    std::string line;
    for (;;) {
        std::printf("Enter 25 digit random number = ");
        if (!read_line(line)) return false;
        if (count_digits(line) > max_start_digits) {
            std::printf("Please type a number of at most %zu digits\n", max_start_digits);
            continue;
        }
        lib.text_base = 10;
        cinstr(u, line.c_str());
        lib.text_base = 60;
        if (!isflash(u) && numsign(u) > 0) return true;
        std::printf("Please type a whole number that is not negative\n");
    }
}

// False at the end of input; otherwise `yes` tells whether the answer began with Y.
bool ask_save(bool& yes) {
    std::string line;
    if (!read_line(line)) return false;
    yes = !line.empty() && (line[0] == 'Y' || line[0] == 'y');
    return true;
}

void warn_before_saving(const std::string& name) {
    std::printf("\n");
    std::printf("If the Network file is saved new  members can be added to the\n");
    std::printf("group at a later stage. However if the %s.IDS file created\n", name.c_str());
    std::printf("were to fall into the wrong hands the security of the Network\n");
    std::printf("would be compromised!\n\n");
    std::printf("Save secret Network file (Y or N)? ");
}

// Writes p and q into a new network file; on failure no file is left behind.
bool save_network(const std::string& path, bignum* primes) {
    std::FILE* file = create_private(path, true);
    if (file == nullptr) {
        std::printf("Cannot create Network file %s: %s\n", printable(path).c_str(), std::strerror(errno));
        return false;
    }
    cotnum(primes[0], file);
    cotnum(primes[1], file);
    if (close_written(file)) return true;
    std::printf("Cannot write Network file %s: %s\n", printable(path).c_str(), std::strerror(errno));
    std::remove(path.c_str());
    return false;
}

bool create_network(const std::string& name, key_numbers& k) {
    std::printf("Creating a new Network - %s\n", name.c_str());
    std::int32_t seed_value = 0;
    if (!ask_seed(seed_value) || !ask_start_number(k.user_num)) {
        input_ended("no Network was created");
        return false;
    }
    rng_seed(static_cast<std::uint32_t>(seed_value));
    std::printf("generating key - please wait\n");
    std::fflush(stdout);
    netprime(k.net_primes[0], k.user_num, 75, 0);
    netprime(k.net_primes[1], k.user_num, 80, 1);
    warn_before_saving(name);
    bool save = false;
    if (!ask_save(save)) {
        input_ended("the Network was not saved and no keys were issued");
        return false;
    }
    if (save && !save_network(network_path(name), k.net_primes)) {
        std::printf("The Network was not saved - no keys were issued\n");
        return false;
    }
    return true;
}

// Each prime is one line of the file; a missing line reads as 0, which no
// network has.
void read_prime(std::FILE* file, bignum prime) {
    std::string line;
    if (!read_line(file, line)) line.clear();
    cinstr(prime, line.c_str());
}

bool load_network(std::FILE* file, const std::string& path, bignum* primes) {
    read_prime(file, primes[0]);
    read_prime(file, primes[1]);
    const bool read_fault = std::ferror(file) != 0;
    std::fclose(file);
    if (!read_fault && suitable_primes(primes[0], primes[1])) return true;
    std::printf("Network file %s is damaged: it does not hold the two primes of a Network\n", printable(path).c_str());
    return false;
}

}  // namespace

network_source open_network(const std::string& name, key_numbers& k) {
    const std::string path = network_path(name);
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file != nullptr) {
        if (!load_network(file, path, k.net_primes)) return network_source::failed;
        std::printf("Adding new member(s) to existing Network - %s\n", name.c_str());
        return network_source::loaded;
    }
    // Only a missing file means a new network: any other fault could hide an
    // existing network that a new one must not replace.
    if (errno != ENOENT) {
        std::printf("Cannot read Network file %s: %s\n", printable(path).c_str(), std::strerror(errno));
        return network_source::failed;
    }
    return create_network(name, k) ? network_source::created : network_source::failed;
}

}  // namespace enrol

// Fuzz target for enrol's reading of a network file: the input is the file.
// A file that loads as a network must give member keys that verify: s^3 mod n
// equals the mixed identity, checked with GMP.
//
// Library errors are recorded instead of ending the process, so a damaged
// file is read on past its first fault; enrol itself stops there.
#include "enrol.h"

#include <gmp.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace korvex;

namespace {

std::string folder, network_name;

void remove_folder() {
    std::remove((network_name + ".IDS").c_str());
    rmdir(folder.c_str());
}

void to_mpz(mpz_t z, bignum x) {
    mpz_import(z, static_cast<std::size_t>(numwords(x)), -1, sizeof(mpword), 0, 0, x + 1);
}

// s^3 mod n = h for the key s of the mixed identity h.
bool key_verifies(const enrol::key_numbers& k) {
    mpz_t s, n, h;
    mpz_inits(s, n, h, nullptr);
    to_mpz(s, k.member_key);
    to_mpz(n, k.net_modulus);
    to_mpz(h, k.id_value);
    mpz_powm_ui(s, s, 3, n);
    const bool good = mpz_cmp(s, h) == 0;
    mpz_clears(s, n, h, nullptr);
    return good;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    char path[] = "/tmp/korvex-fuzz-network-XXXXXX";
    if (mkdtemp(path) == nullptr) std::abort();
    folder = path;
    network_name = folder + "/net";
    std::atexit(remove_folder);
    korsys(200, 256);
    lib.soft_errors = 1;
    gprime(15000);
    lib.text_base = 60;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen((network_name + ".IDS").c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();

    lib.err_code = 0;
    enrol::key_numbers k;
    const enrol::network_source source = enrol::open_network(network_name, k);
    if (source == enrol::network_source::created) {
        std::fputs("fault: an existing network file was not read\n", stderr);
        std::abort();
    }
    if (source == enrol::network_source::loaded && lib.err_code == 0) {
        enrol::set_up_keys(k);
        enrol::make_member_key(k, "fuzz member");
        if (lib.err_code == 0 && !key_verifies(k)) {
            std::fputs("fault: a network that loads gives a key that does not verify\n", stderr);
            std::abort();
        }
    }
    return 0;
}

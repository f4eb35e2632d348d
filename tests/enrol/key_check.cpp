/*
 * Implements the GMP key check. from_base60 parses the two number lines of a key file,
 * mixed_identity builds the target from n and the identity text, and key_verifies compares that
 * target with the key cubed mod n. Bad digits fail the test through EXPECT_TRUE and parse as 0.
 */
#include "key_check.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace enrol_test {

mpz_class from_base60(const std::string& text) {
    mpz_class value;
    // GMP's digits for bases above 36 are 0-9, A-Z, a-z: the same as base 60 here.
    const bool digits_only =
        !text.empty() &&
        text.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx") == std::string::npos;
    EXPECT_TRUE(digits_only) << "not a base-60 number: " << text;
    if (!digits_only || value.set_str(text, 60) != 0) return 0;
    return value;
}

mpz_class mixed_identity(const std::string& text, const mpz_class& n) {
    std::string bytes;
    // For n = 0x1234 the bytes are {0x34, 0x12}; mixing text past n's length is never used.
    for (mpz_class rest = n; rest > 0; rest >>= 8) bytes.push_back(static_cast<char>(mpz_class(rest & 0xFF).get_ui()));
    const std::string mix = published_prefix + text;
    for (std::size_t i = 0; i < std::min(bytes.size(), mix.size()); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ mix[i]);
    mpz_class h = 0;
    for (char byte : bytes) h = h * 256 + static_cast<unsigned char>(byte);
    return h * h % n;
}

bool key_verifies(const std::vector<std::string>& key_file) {
    if (key_file.size() != 3) return false;
    const mpz_class key = from_base60(key_file[1]);
    const mpz_class n = from_base60(key_file[2]);
    // This rejects n of 0 or 1, including a failed parse, before the modular power, which cannot
    // take a zero modulus.
    if (n < 2) return false;
    mpz_class cube;
    mpz_powm_ui(cube.get_mpz_t(), key.get_mpz_t(), 3, n.get_mpz_t());
    return cube == mixed_identity(key_file[0], n);
}

}  // namespace enrol_test

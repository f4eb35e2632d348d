// The key check of the outside encryption program, written independently of
// enrol with GMP: it is how a reader of the key files verifies a key.
#ifndef ENROL_TEST_KEY_CHECK_H
#define ENROL_TEST_KEY_CHECK_H

#include <gmpxx.h>

#include <string>
#include <vector>

namespace enrol_test {

// The published mixing text; a key only verifies with this exact value.
inline const std::string published_prefix = "KORVEX-VEILCODER-NETWORK-KEY-V1:";

// A number written in base 60 (0-9, A-Z, a-x); fails the test on anything else.
mpz_class from_base60(const std::string& text);

// The value a key must cube to: the bytes of n, least significant first,
// XORed with prefix + text, read back most significant first, squared mod n.
mpz_class mixed_identity(const std::string& text, const mpz_class& n);

// True if the three lines of a key file hold a key that verifies.
bool key_verifies(const std::vector<std::string>& key_file);

}  // namespace enrol_test

#endif

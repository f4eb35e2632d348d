// The arithmetic of a network: its primes, the private exponent, the mixing of
// an identifying text and the member key (a signature with public exponent 3).
#include "enrol.h"

#include <algorithm>
#include <vector>

namespace enrol {

using namespace korvex;

namespace {

// True if a prime of the small-prime table divides x.
bool has_small_factor(bignum x, bignum work) {
    for (const std::int16_t* prime = lib.small_primes; *prime != 0; ++prime) {
        if (subdiv(x, *prime, work) == 0) return true;
    }
    return false;
}

}  // namespace

key_numbers::key_numbers() {
    for (bignum* x : {&net_primes[0], &net_primes[1], &half_exps[0], &half_exps[1], &half_keys[0], &half_keys[1],
                      &user_num, &id_value, &net_modulus, &net_exponent, &member_key})
        *x = owned_.emplace_back(korvex_apps::new_number());
}

key_numbers::~key_numbers() { chinese_done(); }

void netprime(bignum p, bignum u, std::int16_t digits, int flag) {
    const auto r = korvex_apps::new_number(), s = korvex_apps::new_number(), t = korvex_apps::new_number();
    bigdig(digits, 10, r);
    add(r, u, r);
    // Start just below a number that is 5 (or 11) modulo 12: r is then odd and
    // not a multiple of 3, and 2r + 1 is 11 (or 23) modulo 24.
    const std::int16_t m = subdiv(r, 12, t);
    incr(r, static_cast<std::int16_t>((flag == 1 ? 11 : 5) - m), r);
    for (;;) {
        incr(r, 12, r);
        if (!isprime(r)) continue;
        premult(r, 2, s);
        incr(s, 1, p);
        if (has_small_factor(p, t)) continue;
        powltr(3, s, p, t);
        if (numint(t) == 1) break;
    }
}

void idmix(const std::string& text, bignum n, bignum h) {
    const std::string mixed = id_prefix + text;
    std::vector<char> bytes(static_cast<std::size_t>(2 * lib.max_words + 1));
    const std::int16_t length = otstr(n, bytes.data());
    std::reverse(bytes.begin(), bytes.begin() + length);
    const std::size_t overlap = std::min(static_cast<std::size_t>(length), mixed.size());
    for (std::size_t i = 0; i < overlap; ++i) bytes[i] = static_cast<char>(bytes[i] ^ mixed[i]);
    // Read exactly `length` bytes: a byte that became 0 is a digit, not the end.
    lib.read_length = length;
    instr(h, bytes.data());
    mad(h, h, h, n, n, h);
}

void set_up_keys(key_numbers& k) {
    intset(1, k.net_modulus);
    intset(1, k.net_exponent);
    for (bignum prime : k.net_primes) {
        multiply(k.net_modulus, prime, k.net_modulus);
        decr(prime, 1, prime);
        multiply(k.net_exponent, prime, k.net_exponent);
    }
    // d = (2(p-1)(q-1) + 1) / 3 is exact because p and q are 2 modulo 3; then 3d = 1
    // modulo (p-1)(q-1).
    premult(k.net_exponent, 2, k.net_exponent);
    incr(k.net_exponent, 1, k.net_exponent);
    subdiv(k.net_exponent, 3, k.net_exponent);
    for (int i = 0; i < 2; ++i) {
        numcopy(k.net_exponent, k.half_exps[i]);
        divide(k.half_exps[i], k.net_primes[i], k.net_primes[i]);
        incr(k.net_primes[i], 1, k.net_primes[i]);
    }
    crt_init(2, k.net_primes);
}

void make_member_key(key_numbers& k, const std::string& text) {
    instr(k.user_num, text.c_str());
    idmix(text, k.net_modulus, k.id_value);
    for (int i = 0; i < 2; ++i) powmod(k.id_value, k.half_exps[i], k.net_primes[i], k.half_keys[i]);
    crt(k.half_keys, k.member_key);
}

bool suitable_primes(bignum p, bignum q) {
    const auto work = korvex_apps::new_number();
    // A key is made modulo each prime with its exponent reduced modulo prime - 1:
    // for the prime 2 that leaves the exponent 0 and a key that does not verify.
    return numcmp(p, q) != 0 && !isflash(p) && !isflash(q) && isprime(p) && isprime(q) && subdiv(p, 3, work) == 2 &&
           subdiv(q, 3, work) == 2 && subdiv(p, 2, work) == 1 && subdiv(q, 2, work) == 1;
}

}  // namespace enrol

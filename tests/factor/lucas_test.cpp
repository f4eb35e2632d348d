// The Lucas sequence ladder of the p+1 method, against a plain recurrence in GMP.
#include <gtest/gtest.h>

#include "factor.h"
#include "oracle.h"

using namespace korvex;
using namespace korvex_test;
using korvex_apps::new_number;

namespace {

// V_(k-1)(P) and V_k(P) modulo n by stepping the recurrence k times.
std::pair<mpz_class, mpz_class> lucas_by_recurrence(const mpz_class& P, int k, const mpz_class& n) {
    mpz_class prev = 2, v = P % n;
    for (int i = 1; i < k; ++i) {
        mpz_class next = (P * v - prev) % n;
        prev = v;
        v = next;
    }
    return {prev, v};
}

mpz_class reduced(const mpz_class& x, const mpz_class& n) {
    mpz_class r = x % n;
    return r < 0 ? mpz_class(r + n) : r;
}

TEST(Lucasv, MatchesTheRecurrenceModuloN) {
    start_library({-32, 0, "factor"});
    gmp_randclass rng(gmp_randinit_default);
    rng.seed(7);
    const auto P = new_number(), n = new_number(), vprev = new_number(), v = new_number(), scratch = new_number();
    // Odd moduli of several sizes, up to a full 256-bit one like the scaled
    // target, with P reduced, negative, and above n; k from 1 up.
    const int moduli_bits[] = {40, 130, 255, 256};
    const int exponents[] = {1, 2, 3, 7, 64, 2310, 3581, 32767};
    for (int bits : moduli_bits) {
        mpz_class modulus = rng.get_z_bits(bits) | 1;
        mpz_setbit(modulus.get_mpz_t(), bits - 1);
        const mpz_class starts[] = {mpz_class(3), rng.get_z_range(modulus), -mpz_class(rng.get_z_range(modulus))};
        for (const mpz_class& start : starts) {
            for (int k : exponents) {
                SCOPED_TRACE(testing::Message() << bits << " bits, P = " << start << ", k = " << k);
                from_mpz(modulus, n);
                from_mpz(start, P);
                lucasv(P, static_cast<std::int16_t>(k), n, vprev, v, scratch);
                const auto [want_prev, want] = lucas_by_recurrence(start, k, modulus);
                EXPECT_EQ(reduced(to_mpz(v), modulus), reduced(want, modulus));
                EXPECT_EQ(reduced(to_mpz(vprev), modulus), reduced(want_prev, modulus));
                EXPECT_EQ(to_mpz(P), start);  // put back exactly
                EXPECT_LT(abs(to_mpz(v)), modulus + 2);
            }
        }
    }
}

TEST(Lucasv, SmallIndices) {
    start_library({-32, 0, "factor"});
    const auto P = new_number(10), n = new_number(1000), vprev = new_number(), v = new_number(), scratch = new_number();
    lucasv(P, 1, n, vprev, v, scratch);
    EXPECT_EQ(to_mpz(vprev), 2);
    EXPECT_EQ(to_mpz(v), 10);
    lucasv(P, 2, n, vprev, v, scratch);
    EXPECT_EQ(to_mpz(vprev), 10);
    EXPECT_EQ(to_mpz(v), 98);
}

}  // namespace

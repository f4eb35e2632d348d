// Multiplication and division by one word.
#include "internal.h"

namespace korvex::inline KORVEX_WORD_NAMESPACE {

// Multiplies x by the word n into z, keeping x's sign; z is cleared first unless it is x. mul_1
// returns the carry out of the top word, and the loop below spreads that carry over new words.
void wordmul(bignum x, mpword n, bignum z) {
    if (z != x) numzero(z);
    const bool negative = is_negative(x);
    int length = intlen(x);
    const int limit = word_limit();
    in_base([&](auto arith) {
        mpword carry = mul_1(arith, z + 1, x + 1, length, n);
        // In a non-full base n may exceed the base, so the carry can span words.
        while (carry != 0) {
            // On overflow the return leaves only the lambda, so the length reached so far is still
            // stored below.
            if (length + 1 > limit) {
                liberror(error_overflow);
                return;
            }
            mpword high = 0;
            // muladd(carry, 1, 0, high) splits the carry into one digit of the base, stored in a
            // new top word, and the part above it, left in high for the next pass.
            z[++length] = arith.muladd(carry, 1, 0, high);
            carry = high;
        }
    });
    set_length(z, length, negative);
    trimlen(z);
}

// Divides the magnitude of x by n into z and returns the remainder of the magnitude, which is
// never negative.
mpword worddiv(bignum x, mpword n, bignum z) {
    assert(n != 0);
    if (z != x) numzero(z);
    const mpword r = in_base([&](auto arith) { return divrem_1(arith, z + 1, x + 1, intlen(x), n); });
    // The quotient takes x's length and sign word; trimlen then drops the top word if the division
    // emptied it.
    z[0] = x[0];
    trimlen(z);
    return r;
}

void premult(bignum x, std::int16_t n, bignum z) {
    traced routine(TRACE_PREMULT);
    if (!routine) return;
    if (isflash(x)) {
        liberror(error_flash_operand);
        return;
    }
    if (n == 0) {
        numzero(z);
        return;
    }
    if (n == 1) {
        numcopy(x, z);
        return;
    }
    // Negated in int, so n = -32768 gives a magnitude of 32768.
    const mpword magnitude = static_cast<mpword>(n < 0 ? -static_cast<int>(n) : n);
    wordmul(x, magnitude, z);
    // The sign is flipped only on a nonzero result, so zero never turns negative.
    if (n < 0 && z[0] != 0) z[0] ^= lib.sign_bit;
}

std::int16_t subdiv(bignum x, std::int16_t n, bignum z) {
    traced routine(TRACE_SUBDIV);
    if (!routine) return 0;
    // Both checks run before the single err_code test, so a flash operand with n == 0 records both
    // errors.
    if (isflash(x)) liberror(error_flash_operand);
    if (n == 0) liberror(error_divide_by_zero);
    if (lib.err_code != 0) return 0;
    if (n == 1) {
        numcopy(x, z);
        return 0;
    }
    const bool x_negative = is_negative(x);
    const mpword magnitude = static_cast<mpword>(n < 0 ? -static_cast<int>(n) : n);
    const auto r = static_cast<std::int16_t>(worddiv(x, magnitude, z));
    if (n < 0 && z[0] != 0) z[0] ^= lib.sign_bit;
    // Division truncates: the remainder takes x's sign. For -7 / 2 the magnitudes give 3 remainder
    // 1, so z = -3 and -1 is returned; with n = -2, z becomes 3 and -1 is still returned.
    return x_negative ? static_cast<std::int16_t>(-r) : r;
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

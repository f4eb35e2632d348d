// Full products: schoolbook rows, and squaring that forms each cross product once.
#include "internal.h"
#include "limbs.h"

#include <cstring>
#include <utility>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// w[0..2n) = x[0..n)^2, w cleared on entry.
template <class A>
void square_digits(const A& arith, mpword* w, const mpword* x, int n) {
    // Cross products x[i]*x[j], i < j, one row per i.
    for (int i = 0; i + 1 < n; ++i) w[i + n] = addmul_1(arith, w + 2 * i + 1, x + i + 1, n - i - 1, x[i]);
    // Double them, then add the squares on the diagonal.
    w[2 * n - 1] = add_n(arith, w, w, w, 2 * n - 1);
    mpword carry = 0;
    for (int i = 0; i < n; ++i) {
        mpword high = carry;
        w[2 * i] = arith.muladd(x[i], x[i], w[2 * i], high);
        carry = 0;
        w[2 * i + 1] = arith.addc(w[2 * i + 1], high, carry);
    }
    assert(carry == 0);
}

// w[0..n+m) = x[0..n) * y[0..m), w cleared on entry; the longer operand runs inside.
template <class A>
void multiply_digits(const A& arith, mpword* w, const mpword* x, int n, const mpword* y, int m) {
    if (n > m) {
        std::swap(x, y);
        std::swap(n, m);
    }
    for (int i = 0; i < n; ++i) w[i + m] = addmul_1(arith, w + i, y, m, x[i]);
}

}  // namespace

void multiply(bignum x, bignum y, bignum z) {
    if (lib.err_code != 0) return;
    if (x[0] == 0 || y[0] == 0) {
        numzero(z);
        return;
    }
    traced routine(TRACE_MULTIPLY);
    if (isflash(x) || isflash(y)) {
        liberror(error_flash_operand);
        return;
    }
    const bool negative = is_negative(x) != is_negative(y);
    const int n = intlen(x), m = intlen(y);
    if (n + m > word_limit()) {
        liberror(error_overflow);
        return;
    }
    bignum w = internals.scratch0;
    numzero(w);
    std::memset(w + 1, 0, static_cast<std::size_t>(n + m) * sizeof(mpword));
    if (lib.word_base == 0 && limbs_available) {
        limb_multiply(w + 1, x + 1, n, y + 1, m);
    } else {
        in_base([&](auto arith) {
            if (x == y)
                square_digits(arith, w + 1, x + 1, n);
            else
                multiply_digits(arith, w + 1, x + 1, n, y + 1, m);
        });
    }
    set_length(w, n + m, negative);
    trimlen(w);
    numcopy(w, z);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

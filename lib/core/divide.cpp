// Long division, its normalisation step, and the multiply-add-divide `mad`.
#include "internal.h"
#include "limbs.h"

#include <cstring>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

mpword normalise(bignum x, bignum y) {
    traced routine(TRACE_NORMALISE, traced::unconditional{});
    if (y != x) numcopy(x, y);
    const mpword top = y[intlen(y)];
    mpword d;
    if (lib.word_base != 0) {
        d = lib.word_base / (top + 1);
    } else if (top == static_cast<mpword>(~mpword{0})) {
        d = 1;
    } else {
        mpword unused;
        d = dworddiv(1, 0, static_cast<mpword>(top + 1), unused);
    }
    if (d != 1) wordmul(y, d, y);
    return d;
}

namespace {

// Knuth's algorithm D on the working dividend u (scratch0, already multiplied by
// the normalising factor, so n words and the word above) and the normalised
// divisor v of m >= 2 words. Quotient words go to q unless q is null; u is left
// holding the normalised remainder in its low m words. Returns the length of
// the quotient: a leading zero word is dropped, not stored, as the quotient
// may fill the result number exactly.
template <class A>
int long_divide(const A& arith, mpword* u, int n, const mpword* v, int m, mpword* q) {
    const mpdword base = arith.base();
    const mpword t1 = v[m], t2 = v[m - 1];
    int length = n;
    // Each step divides u[k-m+1 .. k+1] by v, giving quotient word k-m+1.
    for (int k = n; k >= m; --k) {
        const mpword u1 = u[k + 1], u0 = u[k];
        mpword qhat;
        mpdword rhat;
        if (u1 == t1) {
            qhat = arith.top_digit();
            rhat = mpdword{u0} + t1;
        } else {
            mpword r;
            qhat = arith.divrem(u1, u0, t1, r);
            rhat = r;
        }
        // The estimate is at most two too large; the next divisor word shows
        // all but the rarest excess.
        while (rhat < base && mpdword{qhat} * t2 > rhat * base + u[k - 1]) {
            --qhat;
            rhat += t1;
        }
        if (qhat > 0) {
            const mpword high = submul_1(arith, u + k - m + 1, v + 1, m, qhat);
            if (u[k + 1] < high) {  // one too large: add the divisor back
                u[k + 1] = 0;
                add_n(arith, u + k - m + 1, u + k - m + 1, v + 1, m);
                --qhat;
            } else {
                u[k + 1] = static_cast<mpword>(u[k + 1] - high);
            }
        }
        if (k == length && qhat == 0)
            --length;
        else if (q != nullptr)
            q[k - m + 1] = qhat;
    }
    return length - m + 1;
}

// Gives x the sign of `negative` unless it is zero.
void sign_if_nonzero(bignum x, bool negative) {
    if (negative && x[0] != 0) x[0] |= lib.sign_bit;
}

}  // namespace

void divide(bignum x, bignum y, bignum z) {
    traced routine(TRACE_DIVIDE);
    if (!routine) return;
    if (x == y) liberror(error_illegal_parameter);
    if (isflash(x) || isflash(y)) liberror(error_flash_operand);
    if (y[0] == 0) liberror(error_divide_by_zero);
    if (lib.err_code != 0) return;

    const bool x_negative = is_negative(x), y_negative = is_negative(y);
    const bool q_negative = x_negative != y_negative;
    const int n = intlen(x), m = intlen(y);
    // The working dividend may grow by one word when normalised.
    if (n - m + 1 > word_limit() || n + 1 > 2 * lib.max_words + 1) {
        liberror(error_overflow);
        return;
    }
    bignum u = internals.scratch0;
    numcopy(x, u);
    u[0] &= lib.length_mask;
    y[0] &= lib.length_mask;

    // Quick quotient for operands of equal length.
    mpword q0 = 0;
    if (n == m) {
        if (n == 1) {
            q0 = u[1] / y[1];
            u[1] = u[1] % y[1];
            trimlen(u);
        } else if (u[n] / 4 < y[m]) {
            while (numcmp(u, y) >= 0) {
                magsub(u, y, u);
                ++q0;
            }
        }
    }
    if (numcmp(u, y) < 0) {
        if (z != x) {
            numcopy(u, x);
            sign_if_nonzero(x, x_negative);
        }
        if (z != y) {
            numzero(z);
            if (q0 != 0) {
                z[1] = q0;
                set_length(z, 1, q_negative);
            }
        }
        sign_if_nonzero(y, y_negative);
        return;
    }

    if (m == 1) {
        const mpword r = worddiv(u, y[1], u);
        if (z != y) {
            numcopy(u, z);
            sign_if_nonzero(z, q_negative);
        }
        sign_if_nonzero(y, y_negative);
        if (z != x) {
            numzero(x);
            if (r != 0) {
                x[1] = r;
                set_length(x, 1, x_negative);
            }
        }
        return;
    }

    if (z != y) numzero(z);
    mpword* quotient = z != y ? z : nullptr;
    int q_length;
    if (lib.word_base == 0 && limbs_available) {
        // The limb kernel normalises by a bit shift of its own, so the dividend
        // is never scaled and the remainder needs no division by d. normalise
        // is still entered, as in every long division, and the divisor put back
        // from a copy.
        std::memcpy(limb_space(3), y + 1, static_cast<std::size_t>(m) * sizeof(mpword));
        normalise(y, y);
        std::memcpy(y + 1, limb_space(3), static_cast<std::size_t>(m) * sizeof(mpword));
        q_length = limb_divide(u + 1, n, y + 1, m, quotient != nullptr ? quotient + 1 : nullptr, n - m + 1);
        set_length(u, m, false);
        trimlen(u);
        if (z != x) numcopy(u, x);
    } else {
        const mpword d = normalise(y, y);
        size_check_off wide;
        if (d != 1) wordmul(u, d, u);
        q_length = in_base([&](auto arith) { return long_divide(arith, u, n, y, m, quotient); });
        set_length(u, m, false);
        trimlen(u);
        if (z != x) worddiv(u, d, x);
        if (d != 1) worddiv(y, d, y);
    }
    if (z != y) {
        set_length(z, q_length, q_negative);
        trimlen(z);
    }
    if (z != x) sign_if_nonzero(x, x_negative);
    sign_if_nonzero(y, y_negative);
}

void mad(bignum x, bignum y, bignum z, bignum w, bignum q, bignum r) {
    traced routine(TRACE_MAD);
    if (!routine) return;
    size_check_off wide;
    if (w == r) {
        liberror(error_illegal_parameter);
        return;
    }
    bignum t = internals.scratch0;
    multiply(x, y, t);
    if (z != x && z != y) add(t, z, t);
    divide(t, w, q);
    if (q != r) numcopy(t, r);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

// Greatest common divisors by Lehmer's method: runs of Euclidean quotients are
// found from one- or two-word leading parts of the two numbers, gathered in
// small cofactors, and applied to the full numbers in one pass; where the
// leading parts cannot decide a quotient, one full division step is taken.
// egcd in the full base runs the same method on 64-bit limbs (limb_gcd).
#include "numtheory.h"

#include "../core/limbs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// The run of quotients so far as a matrix: X' = a*X + b*Y, Y' = c*X + d*Y.
// b = 0 means no quotient was found.
struct cofactors {
    std::int64_t a, b, c, d;
};

// Words below the top one that go into a leading part, so that it has 32 bits.
constexpr int lower_words = 32 / word_size_bits;

mpword word_at(bignum x, int i) { return i >= 1 ? x[i] : 0; }

// Leading parts u of X and v of Y (X > Y, X of two words or more) with the same
// scale: the top words divided by X's top word + 1, so that their ratio
// brackets X/Y.
template <class A>
void leading_parts(const A& arith, bignum X, bignum Y, std::int64_t& u, std::int64_t& v) {
    const int n = intlen(X);
    const auto h = static_cast<mpword>(X[n] + 1);
    const auto base = static_cast<std::int64_t>(arith.base());
    auto part = [&](bignum z) {
        std::int64_t value = 0;
        if (h == 0) {  // top word all ones in the full base: take the words as they are
            for (int j = 0; j < lower_words; ++j) value = value * base + word_at(z, n - j);
            return value;
        }
        mpword r = word_at(z, n);
        for (int j = 1; j <= lower_words; ++j) value = value * base + arith.divrem(r, word_at(z, n - j), h, r);
        return value;
    };
    u = part(X);
    v = part(Y);
}

// Simulates Euclid's algorithm on u > v while the quotients are certain and
// the cofactors stay below size_limit. With `exact`, u and v are the numbers
// themselves; otherwise a quotient is taken only when both ends of the
// bracket agree on it.
cofactors lehmer_run(std::int64_t u, std::int64_t v, bool exact) {
    cofactors k{1, 0, 0, 1};
    for (;;) {
        std::int64_t q;
        if (exact) {
            if (v == 0) break;
            q = u / v;
        } else {
            if (v + k.c <= 0 || v + k.d <= 0) break;
            q = (u + k.a) / (v + k.c);
            if (q != (u + k.b) / (v + k.d)) break;
        }
        if (q >= lib.size_limit / std::max<std::int64_t>(std::abs(k.d), 1)) break;
        k = {k.c, k.d, k.a - q * k.c, k.b - q * k.d};
        std::swap(u, v);
        v -= q * u;
    }
    return k;
}

// Splits a signed word sum into the digit and the carry (rounded down).
template <class A>
mpword split_digit(const A& arith, std::int64_t s, std::int64_t& carry) {
    const auto base = static_cast<std::int64_t>(arith.base());
    std::int64_t high = s / base, low = s % base;
    if (low < 0) {
        low += base;
        --high;
    }
    carry = high;
    return static_cast<mpword>(low);
}

// x, y (n words each) = a*x + b*y, c*x + d*y in one pass; both results must
// be non-negative and fit n words.
template <class A>
void combine(const A& arith, mpword* x, mpword* y, int n, const cofactors& k) {
    std::int64_t cx = 0, cy = 0;
    for (int i = 0; i < n; ++i) {
        const std::int64_t xi = x[i], yi = y[i];
        x[i] = split_digit(arith, k.a * xi + k.b * yi + cx, cx);
        y[i] = split_digit(arith, k.c * xi + k.d * yi + cy, cy);
    }
    assert(cx == 0 && cy == 0);
}

// Applies the cofactors to the two non-negative numbers X > Y.
void apply(bignum X, bignum Y, const cofactors& k) {
    const int n = intlen(X);
    in_base([&](auto arith) { combine(arith, X + 1, Y + 1, n, k); });
    set_length(X, n, false);
    trimlen(X);
    set_length(Y, n, false);
    trimlen(Y);
}

// Compares |x| and |y|.
int magnitude_compare(bignum x, bignum y) {
    const int nx = intlen(x), ny = intlen(y);
    if (nx != ny) return nx < ny ? -1 : 1;
    for (int i = nx; i >= 1; --i)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    return 0;
}

// Words that the non-negative value v takes in the internal base.
int words_of(std::int64_t v) {
    const auto base = static_cast<std::int64_t>(internal_base_value());
    int n = 1;
    for (; v >= base; v /= base) ++n;
    return n;
}

int sign_of(bignum x) { return x[0] == 0 ? 0 : numsign(x); }
int sign_of(std::int64_t v) { return (v > 0) - (v < 0); }

// Applies the cofactors to the coefficients A, B of the extended algorithm.
// These alternate in sign as the cofactors do, so a*A and b*B never cancel:
// the magnitudes add and the sign is that of either product.
void apply_signed(bignum A, bignum B, const cofactors& k) {
    const int sa = sign_of(A), sb = sign_of(B);
    const int sign_a = k.a * sa != 0 ? sign_of(k.a) * sa : sign_of(k.b) * sb;
    const int sign_b = k.c * sa != 0 ? sign_of(k.c) * sa : sign_of(k.d) * sb;
    const cofactors magnitudes{std::abs(k.a), std::abs(k.b), std::abs(k.c), std::abs(k.d)};
    // a*A + b*B is below (a + b) times the base to the length of A and B. The
    // cofactors are below size_limit, so a + b can exceed a word base below
    // twice that and the sums then run more than one word past A and B. The
    // results themselves, like every coefficient, fit a number.
    const std::int64_t largest = std::max(magnitudes.a + magnitudes.b, magnitudes.c + magnitudes.d);
    const int n = std::min(std::max(intlen(A), intlen(B)) + words_of(largest), static_cast<int>(lib.max_words));
    in_base([&](auto arith) { combine(arith, A + 1, B + 1, n, magnitudes); });
    set_length(A, n, sign_a < 0);
    trimlen(A);
    set_length(B, n, sign_b < 0);
    trimlen(B);
}

cofactors approximate_run(bignum X, bignum Y) {
    std::int64_t u, v;
    in_base([&](auto arith) { leading_parts(arith, X, Y, u, v); });
    return lehmer_run(u, v, false);
}

// Ends the algorithm once Y has one word: X becomes gcd(X, Y).
void finish_in_one_word(bignum X, bignum Y) {
    mpword b = Y[1];
    mpword a = worddiv(X, b, X);
    while (a != 0) {
        const mpword r = b % a;
        b = a;
        a = r;
    }
    numzero(X);
    X[1] = b;
    set_length(X, 1, false);
}

// The magnitudes of x and y into limb arrays, the larger into `larger`;
// returns whether that is x.
bool load_ordered(bignum x, bignum y, limb* larger, int& n_larger, limb* smaller, int& n_smaller) {
    const bool x_larger = magnitude_compare(x, y) >= 0;
    n_larger = load_magnitude(larger, x_larger ? x : y);
    n_smaller = load_magnitude(smaller, x_larger ? y : x);
    return x_larger;
}

// z = the limbs from[0..count) with the given sign, the value known to take no
// more than `most` words.
void store_limbs(bignum z, const limb* from, int count, int most, bool negative) {
    store_magnitude(z, from, count, most);
    if (negative && z[0] != 0) z[0] |= lib.sign_bit;
}

// z = gcd(|x|, |y|) for integers in the full base, on 64-bit limbs.
void limb_egcd(bignum x, bignum y, bignum z) {
    limb* a = limb_space(0);
    int na = 0, nb = 0;
    load_ordered(x, y, a, na, limb_space(1), nb);
    const int most = std::max(intlen(x), intlen(y));  // read before z, which may be x or y, is written
    const int count = na == 0 ? 0 : limb_gcd(a, na, limb_space(1), nb, limb_space(2), limb_space(3), 0);
    store_limbs(z, a, count, most, false);
}

// r = p u + q v for limb arrays (zero above their counts up to the longer)
// and multipliers below 2^62; returns the limb count.
int add_products(limb* r, const limb* u, int nu, limb p, const limb* v, int nv, limb q) {
    const int n = std::max(nu, nv);
    if (n == 0) return 0;
    std::memset(r, 0, sizeof(limb) * static_cast<std::size_t>(n));
    r[n] = addmul_row(r, u, n, p);
    r[n] += addmul_row(r, v, n, q);
    int count = n + 1;
    while (count > 0 && r[count - 1] == 0) --count;
    return count;
}

// A signed coefficient of the extended algorithm, as a magnitude in limbs.
struct coefficient {
    limb* limbs;
    int count;
    int sign;  // -1, 0 or 1
};

// X = gcd(|x|, |y|) and A, the coefficient of |x| in it, for integers in the
// full base: Euclid's remainder sequence by the limb engine, the coefficients
// carried along. Coefficients of consecutive remainders alternate in sign,
// like the cofactors of a batch, so their products never cancel: magnitudes
// add and the sign is that of either product.
void limb_xgcd(bignum x, bignum y, bignum X, bignum A) {
    limb* a = limb_space(0);
    int na = 0, nb = 0;
    const bool x_larger = load_ordered(x, y, a, na, limb_space(1), nb);
    const int most = std::max(intlen(x), intlen(y));
    // The coefficients of |x| in the larger and in the smaller number.
    coefficient older{limb_space(4), 1, 1}, newer{limb_space(5), 0, 0};
    older.limbs[0] = 1;
    if (!x_larger) std::swap(older, newer);
    limb* spare = limb_space(6);
    limb* other = limb_space(7);
    if (na == 0) {
        store_limbs(X, a, 0, most, false);
        store_limbs(A, older.limbs, older.count, most, false);
        return;
    }
    const auto pad = [&](coefficient& c, int n) {
        std::memset(c.limbs + c.count, 0, sizeof(limb) * static_cast<std::size_t>(n - c.count + 1));
    };
    lehmer run(a, na, limb_space(1), nb, limb_space(2), limb_space(3));
    while (!run.done()) {
        const lehmer_batch m = run.step();
        const int n = std::max(older.count, newer.count);
        pad(older, n);
        pad(newer, n);
        if (m.b == 0) {
            // (A, B) = (B, A - q B): the magnitudes add.
            coefficient next{spare, 0, older.sign != 0 ? older.sign : -newer.sign};
            const int nq = run.quotient_count();
            if (newer.count == 0 || nq == 0) {
                std::memcpy(spare, older.limbs, sizeof(limb) * static_cast<std::size_t>(older.count));
                next.count = older.count;
            } else {
                multiply_rows(other, run.quotient(), nq, newer.limbs, newer.count);
                const int product = nq + newer.count;
                std::memset(spare, 0, sizeof(limb) * static_cast<std::size_t>(product + 1));
                std::memcpy(spare, older.limbs, sizeof(limb) * static_cast<std::size_t>(older.count));
                spare[product] = add_rows(spare, spare, other, product);
                next.count = product + 1;
                while (next.count > 0 && spare[next.count - 1] == 0) --next.count;
            }
            if (next.count == 0) next.sign = 0;
            spare = older.limbs;
            older = newer;
            newer = next;
            continue;
        }
        const auto sign_of = [](std::int64_t v) { return (v > 0) - (v < 0); };
        const auto combined = [&](std::int64_t p, std::int64_t q, limb* to) {
            coefficient c{to, 0, 0};
            c.count = add_products(to, older.limbs, older.count, static_cast<limb>(p < 0 ? -p : p), newer.limbs,
                                   newer.count, static_cast<limb>(q < 0 ? -q : q));
            if (c.count != 0) c.sign = p != 0 && older.sign != 0 ? sign_of(p) * older.sign : sign_of(q) * newer.sign;
            return c;
        };
        const coefficient first = combined(m.a, m.b, spare), second = combined(m.c, m.d, other);
        other = newer.limbs;
        spare = older.limbs;
        older = first;
        newer = second;
    }
    store_limbs(X, a, run.finish(), most, false);
    store_limbs(A, older.limbs, older.count, most, older.sign < 0);
}

// The same in words, for any base: X and A (scratch1 to scratch5, the
// pointers moved to where the results end).
void word_xgcd(bignum x, bignum y, bignum& X, bignum& A) {
    bignum Y = internals.scratch2, B = internals.scratch4, T = internals.scratch5;
    numabs(x, X);
    numabs(y, Y);
    // A and B: the coefficients of |x| in X and in Y.
    intset(1, A);
    numzero(B);
    cofactors k{0, 0, 0, 0};
    while (Y[0] != 0) {
        if (k.b == 0) {
            divide(X, Y, T);
            std::swap(X, Y);
            {
                // B*T may take more words than it has, if not more than A - B*T.
                const size_check_off wide;
                multiply(B, T, T);
            }
            subtract(A, T, A);
            std::swap(A, B);
        } else {
            apply(X, Y, k);
            apply_signed(A, B, k);
        }
        if (lib.err_code != 0 || Y[0] == 0) break;
        k = intlen(X) == 1 ? lehmer_run(X[1], Y[1], true) : approximate_run(X, Y);
    }
}

}  // namespace

std::int16_t egcd(bignum x, bignum y, bignum z) {
    traced routine(TRACE_EGCD);
    if (!routine) return 0;
    if (limbs_available && lib.word_base == 0 && !lib.trace_print && !isflash(x) && !isflash(y)) {
        limb_egcd(x, y, z);
        return numint(z);
    }
    bignum X = internals.scratch1, Y = internals.scratch2;
    numabs(x, X);
    numabs(y, Y);
    cofactors k{0, 0, 0, 0};  // the first pass divides, which also orders X > Y
    while (Y[0] != 0) {
        if (k.b == 0) {
            divide(X, Y, Y);
            std::swap(X, Y);
        } else {
            apply(X, Y, k);
        }
        if (lib.err_code != 0 || Y[0] == 0) break;
        if (intlen(Y) == 1) {
            finish_in_one_word(X, Y);
            break;
        }
        k = approximate_run(X, Y);
    }
    numcopy(X, z);
    return numint(X);
}

std::int16_t xgcd(bignum x, bignum y, bignum xd, bignum yd, bignum z) {
    traced routine(TRACE_XGCD);
    if (!routine) return 0;
    bignum X = internals.scratch1, A = internals.scratch3, T = internals.scratch5;
    if (limbs_available && lib.word_base == 0 && !lib.trace_print && !isflash(x) && !isflash(y))
        limb_xgcd(x, y, X, A);
    else
        word_xgcd(x, y, X, A);
    if (lib.err_code != 0) return 0;
    if (is_negative(x) && A[0] != 0) A[0] ^= lib.sign_bit;
    if (is_negative(A)) {
        numabs(y, T);
        add(A, T, A);
    }
    if (xd != yd) {
        // yd = (gcd - x*xd) / y, exact.
        numneg(x, T);
        mad(T, A, X, y, yd, yd);
    }
    numcopy(A, xd);
    if (z != xd && z != yd) numcopy(X, z);
    return numint(X);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

#include "limbs.h"

#include "internal.h"

#include <cstring>
#include <utility>

namespace korvex {

#if defined(__SIZEOF_INT128__)

namespace {

using limb = std::uint64_t;
using dlimb = unsigned __int128;

// Copies n words into limbs, zero-padding the last limb; returns the limb count.
int load_limbs(limb* out, const mpword* words, int n) {
    const int count = limbs_for_words(n);
    if (count > 0) out[count - 1] = 0;
    std::memcpy(out, words, static_cast<std::size_t>(n) * sizeof(mpword));
    return count;
}

// Digit word i of a limb array.
mpword word_of(const limb* limbs, int i) {
    constexpr int per_limb = 64 / word_size_bits;
    return static_cast<mpword>(limbs[i / per_limb] >> (word_size_bits * (i % per_limb)));
}

void store_words(mpword* words, const limb* in, int n) {
    std::memcpy(words, in, static_cast<std::size_t>(n) * sizeof(mpword));
}

// r[0..n) += a[0..n) * b; returns the carry limb.
limb addmul_row(limb* r, const limb* a, int n, limb b) {
    limb carry = 0;
    for (int i = 0; i < n; ++i) {
        const dlimb t = static_cast<dlimb>(a[i]) * b + r[i] + carry;
        r[i] = static_cast<limb>(t);
        carry = static_cast<limb>(t >> 64);
    }
    return carry;
}

// r[0..n) -= a[0..n) * b; returns the limb to subtract from r[n].
limb submul_row(limb* r, const limb* a, int n, limb b) {
    limb high = 0;
    for (int i = 0; i < n; ++i) {
        const dlimb t = static_cast<dlimb>(a[i]) * b + high;
        const limb low = static_cast<limb>(t);
        high = static_cast<limb>(t >> 64) + (r[i] < low);
        r[i] -= low;
    }
    return high;
}

// r[0..n) += a[0..n); returns the carry.
limb add_row(limb* r, const limb* a, int n) {
    limb carry = 0;
    for (int i = 0; i < n; ++i) {
        const dlimb t = static_cast<dlimb>(r[i]) + a[i] + carry;
        r[i] = static_cast<limb>(t);
        carry = static_cast<limb>(t >> 64);
    }
    return carry;
}

// r[0..2n) = a[0..n)^2: cross products once, doubled, plus the diagonal.
void square_limbs(limb* r, const limb* a, int n) {
    std::memset(r, 0, 2 * static_cast<std::size_t>(n) * sizeof(limb));
    for (int i = 0; i + 1 < n; ++i) r[i + n] = addmul_row(r + 2 * i + 1, a + i + 1, n - i - 1, a[i]);
    r[2 * n - 1] = add_row(r, r, 2 * n - 1);
    limb carry = 0;
    for (int i = 0; i < n; ++i) {
        const dlimb sq = static_cast<dlimb>(a[i]) * a[i];
        const dlimb low = static_cast<dlimb>(r[2 * i]) + static_cast<limb>(sq) + carry;
        r[2 * i] = static_cast<limb>(low);
        const dlimb high = static_cast<dlimb>(r[2 * i + 1]) + static_cast<limb>(sq >> 64) + static_cast<limb>(low >> 64);
        r[2 * i + 1] = static_cast<limb>(high);
        carry = static_cast<limb>(high >> 64);
    }
}

// r[0..n+m) = a[0..n) * b[0..m), the longer operand in the inner loop.
void multiply_limbs(limb* r, const limb* a, int n, const limb* b, int m) {
    if (n > m) {
        std::swap(a, b);
        std::swap(n, m);
    }
    std::memset(r, 0, static_cast<std::size_t>(n + m) * sizeof(limb));
    for (int i = 0; i < n; ++i) r[i + m] = addmul_row(r + i, b, m, a[i]);
}

// Shifts a[0..n) left by s bits (0 < s < 64) into r[0..n], r[n] the overflow.
void shift_left(limb* r, const limb* a, int n, int s) {
    r[n] = a[n - 1] >> (64 - s);
    for (int i = n - 1; i > 0; --i) r[i] = (a[i] << s) | (a[i - 1] >> (64 - s));
    r[0] = a[0] << s;
}

// Shifts a[0..n) right by s bits (0 < s < 64) in place.
void shift_right(limb* a, int n, int s) {
    for (int i = 0; i + 1 < n; ++i) a[i] = (a[i] >> s) | (a[i + 1] << (64 - s));
    a[n - 1] >>= s;
}

// Knuth's algorithm D: u[0..nu] (u[nu] the extra top limb) divided by the
// normalised v[0..nv) (top bit set, nv >= 2); quotient limb j to q[j], the
// remainder left in u[0..nv).
void divide_limbs(limb* u, int nu, const limb* v, int nv, limb* q) {
    const limb v1 = v[nv - 1], v2 = v[nv - 2];
    for (int j = nu - nv; j >= 0; --j) {
        // Estimate from the top two limbs; at most two too large, and the next
        // divisor limb corrects all but the rarest excess.
        const dlimb top = (static_cast<dlimb>(u[j + nv]) << 64) | u[j + nv - 1];
        dlimb qhat = top / v1;
        dlimb rhat = top % v1;
        while ((qhat >> 64) != 0 || qhat * v2 > ((rhat << 64) | u[j + nv - 2])) {
            --qhat;
            rhat += v1;
            if ((rhat >> 64) != 0) break;
        }
        const limb high = submul_row(u + j, v, nv, static_cast<limb>(qhat));
        const limb before = u[j + nv];
        u[j + nv] = before - high;
        if (before < high) {  // one too large: add the divisor back
            --qhat;
            u[j + nv] += add_row(u + j, v, nv);
        }
        q[j] = static_cast<limb>(qhat);
    }
}

limb* limb_space(int index, int stride) { return lib.limb_scratch + index * stride; }

}  // namespace

int limb_workspace_size(int max_words) {
    // Four arrays, each for a double-length number plus two limbs of slack.
    return 4 * (limbs_for_words(2 * max_words + 2) + 2);
}

void* limb_spare() { return limb_space(3, limb_workspace_size(lib.max_words) / 4); }

void limb_multiply(mpword* z, const mpword* x, int n, const mpword* y, int m) {
    const int stride = limb_workspace_size(lib.max_words) / 4;
    limb* a = limb_space(0, stride);
    limb* b = limb_space(1, stride);
    limb* r = limb_space(2, stride);  // spans two strides
    const int na = load_limbs(a, x, n);
    if (x == y) {
        square_limbs(r, a, na);
    } else {
        const int nb = load_limbs(b, y, m);
        multiply_limbs(r, a, na, b, nb);
    }
    store_words(z, r, n + m);
}

int limb_divide(mpword* u, int n, const mpword* v, int m, mpword* q, int q_words) {
    assert(m >= 2 && v[m - 1] != 0);
    const int stride = limb_workspace_size(lib.max_words) / 4;
    limb* a = limb_space(0, stride);
    limb* b = limb_space(1, stride);
    limb* quotient = limb_space(2, stride);
    int nu = load_limbs(a, u, n);
    int nv = load_limbs(b, v, m);
    while (b[nv - 1] == 0) --nv;
    while (nu > 0 && a[nu - 1] == 0) --nu;
    a[nu] = 0;

    assert(nu > 0);
    const int s = std::countl_zero(b[nv - 1]);
    if (s != 0) {
        shift_left(b, b, nv, s);
        shift_left(a, a, nu, s);
    }
    std::memset(quotient, 0, static_cast<std::size_t>(stride) * sizeof(limb));
    if (nv == 1) {
        // The divisor fits one limb: a row of 128-by-64-bit divisions.
        dlimb r = 0;
        for (int j = nu; j >= 0; --j) {
            const dlimb t = (r << 64) | a[j];
            quotient[j] = static_cast<limb>(t / b[0]);
            r = t % b[0];
        }
        std::memset(a, 0, static_cast<std::size_t>(nu + 1) * sizeof(limb));
        a[0] = static_cast<limb>(r);
    } else if (nu >= nv) {
        divide_limbs(a, nu, b, nv, quotient);
    }
    if (s != 0) shift_right(a, nv, s);

    int q_length = q_words;
    while (q_length > 0 && word_of(quotient, q_length - 1) == 0) --q_length;
    if (q != nullptr) store_words(q, quotient, q_length);
    std::memset(u, 0, static_cast<std::size_t>(n) * sizeof(mpword));
    store_words(u, a, m);
    return q_length;
}

#else

int limb_workspace_size(int) { return 0; }
void limb_multiply(mpword*, const mpword*, int, const mpword*, int) { assert(false); }
void* limb_spare() { return nullptr; }
int limb_divide(mpword*, int, const mpword*, int, mpword*, int) {
    assert(false);
    return 0;
}

#endif

}  // namespace korvex

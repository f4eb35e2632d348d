#include "limbs.h"

#include "internal.h"

#include <utility>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// Copies n words into limbs, zero-padding the last limb; returns the limb count.
int load_limbs(limb* out, const mpword* words, int n) {
    const int count = limbs_for_words(n);
    if (count > 0) out[count - 1] = 0;
    std::memcpy(out, words, static_cast<std::size_t>(n) * sizeof(mpword));
    return count;
}

// Digit word i of a limb array.
mpword word_of(const limb* limbs, int i) {
    constexpr int per_limb = limb_bits / word_size_bits;
    return static_cast<mpword>(limbs[i / per_limb] >> (word_size_bits * (i % per_limb)));
}

void store_words(mpword* words, const limb* in, int n) {
    std::memcpy(words, in, static_cast<std::size_t>(n) * sizeof(mpword));
}

// Shifts a[0..n) left by s bits (0 < s < limb_bits) into r[0..n], r[n] the
// overflow. r may be a.
void shift_left(limb* r, const limb* a, int n, int s) {
    r[n] = a[n - 1] >> (limb_bits - s);
    for (int i = n - 1; i > 0; --i) r[i] = static_cast<limb>((a[i] << s) | (a[i - 1] >> (limb_bits - s)));
    r[0] = static_cast<limb>(a[0] << s);
}

// Shifts a[0..n) right by s bits (0 < s < limb_bits) in place.
void shift_right(limb* a, int n, int s) {
    for (int i = 0; i + 1 < n; ++i) a[i] = static_cast<limb>((a[i] >> s) | (a[i + 1] << (limb_bits - s)));
    a[n - 1] >>= s;
}

// Knuth's algorithm D: u[0..nu] (u[nu] the extra top limb) divided by the
// normalised v[0..nv) (top bit set, nv >= 2); quotient limb j to q[j], the
// remainder left in u[0..nv).
void divide_rows(limb* u, int nu, const limb* v, int nv, limb* q) {
    const limb v1 = v[nv - 1], v2 = v[nv - 2];
    for (int j = nu - nv; j >= 0; --j) {
        // Estimate from the top two limbs; at most two too large, and the next
        // divisor limb corrects all but the rarest excess.
        const dlimb top = (static_cast<dlimb>(u[j + nv]) << limb_bits) | u[j + nv - 1];
        dlimb qhat = top / v1;
        dlimb rhat = top % v1;
        while ((qhat >> limb_bits) != 0 || qhat * v2 > ((rhat << limb_bits) | u[j + nv - 2])) {
            --qhat;
            rhat += v1;
            if ((rhat >> limb_bits) != 0) break;
        }
        const limb high = submul_row(u + j, v, nv, static_cast<limb>(qhat));
        const limb before = u[j + nv];
        u[j + nv] = static_cast<limb>(before - high);
        if (before < high) {  // one too large: add the divisor back
            --qhat;
            u[j + nv] = static_cast<limb>(u[j + nv] + add_rows(u + j, u + j, v, nv));
        }
        q[j] = static_cast<limb>(qhat);
    }
}

// Below this many limbs the doubling and diagonal passes of a square cost more
// than the cross products they save.
constexpr int square_threshold = 8;

int limb_stride() { return limb_workspace_size(lib.max_words) / 4; }

}  // namespace

int limb_workspace_size(int max_words) {
    // Each array holds a double-length number plus two limbs of slack.
    return 4 * (limbs_for_words(2 * max_words + 2) + 2);
}

limb* limb_space(int i) { return reinterpret_cast<limb*>(lib.limb_scratch) + i * limb_stride(); }

void limb_multiply(mpword* z, const mpword* x, int n, const mpword* y, int m) {
    limb* a = limb_space(0);
    limb* b = limb_space(1);
    limb* r = limb_space(2);
    const int na = load_limbs(a, x, n);
    if (x == y && na >= square_threshold) {
        square_rows(r, a, na);
    } else if (x == y) {
        multiply_rows(r, a, na, a, na);
    } else {
        const int nb = load_limbs(b, y, m);
        // The longer operand runs in the inner loop.
        if (na <= nb)
            multiply_rows(r, a, na, b, nb);
        else
            multiply_rows(r, b, nb, a, na);
    }
    store_words(z, r, n + m);
}

int limb_divide(mpword* u, int n, const mpword* v, int m, mpword* q, int q_words) {
    assert(m >= 2 && v[m - 1] != 0);
    limb* a = limb_space(0);
    limb* b = limb_space(1);
    limb* quotient = limb_space(2);
    int nu = load_limbs(a, u, n);
    int nv = load_limbs(b, v, m);
    while (b[nv - 1] == 0) --nv;
    while (nu > 0 && a[nu - 1] == 0) --nu;
    assert(nu > 0);
    a[nu] = 0;

    const int s = std::countl_zero(b[nv - 1]);
    if (s != 0) {
        shift_left(b, b, nv, s);
        shift_left(a, a, nu, s);
    }
    // Quotient limbs 0..nu are written or read below; limbs_for_words(n) >= nu.
    std::memset(quotient, 0, sizeof(limb) * static_cast<std::size_t>(limbs_for_words(n) + 1));
    if (nv == 1) {
        // The divisor fits one limb: a row of two-limb by one-limb divisions.
        dlimb r = 0;
        for (int j = nu; j >= 0; --j) {
            const dlimb t = (r << limb_bits) | a[j];
            quotient[j] = static_cast<limb>(t / b[0]);
            r = t % b[0];
        }
        std::memset(a, 0, sizeof(limb) * static_cast<std::size_t>(nu + 1));
        a[0] = static_cast<limb>(r);
    } else if (nu >= nv) {
        divide_rows(a, nu, b, nv, quotient);
    }
    if (s != 0) shift_right(a, nv, s);

    int q_length = q_words;
    while (q_length > 0 && word_of(quotient, q_length - 1) == 0) --q_length;
    if (q != nullptr) store_words(q, quotient, q_length);
    std::memset(u, 0, static_cast<std::size_t>(n) * sizeof(mpword));
    store_words(u, a, m);
    return q_length;
}

}  // namespace korvex

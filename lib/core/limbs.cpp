#include "limbs.h"

#include "internal.h"

#include <algorithm>
#include <limits>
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

}  // namespace

int limb_workspace_size(int max_words) {
    // Each array holds a double-length number plus two limbs of slack.
    return limb_arrays * (limbs_for_words(2 * max_words + 2) + 2);
}

int load_magnitude(limb* to, bignum x) {
    const int n = intlen(x);
    const int count = limbs_for_words(n);
    to[count] = 0;
    if (count > 0) to[count - 1] = 0;
    std::memcpy(to, x + 1, static_cast<std::size_t>(n) * sizeof(mpword));
    return count;
}

void store_magnitude(bignum x, const limb* from, int count, int most) {
    const int old = numwords(x);
    int n = std::min(count * static_cast<int>(sizeof(limb) / sizeof(mpword)), most);
    std::memcpy(x + 1, from, static_cast<std::size_t>(n) * sizeof(mpword));
    while (n > 0 && x[n] == 0) --n;
    if (old > n) std::memset(x + n + 1, 0, static_cast<std::size_t>(old - n) * sizeof(mpword));
    set_length(x, n, false);
}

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
    // Quotient limbs 0..nu are written or read below; limbs_for_words(n) >= nu.
    std::memset(quotient, 0, sizeof(limb) * static_cast<std::size_t>(limbs_for_words(n) + 1));
    divide_limbs(a, nu, b, nv, quotient);

    int q_length = q_words;
    while (q_length > 0 && word_of(quotient, q_length - 1) == 0) --q_length;
    if (q != nullptr) store_words(q, quotient, q_length);
    std::memset(u, 0, static_cast<std::size_t>(n) * sizeof(mpword));
    store_words(u, a, m);
    return q_length;
}

void divide_limbs(limb* a, int nu, limb* b, int nv, limb* q) {
    assert(nv >= 1 && b[nv - 1] != 0);
    a[nu] = 0;
    if (nv == 1) {
        // The divisor fits one limb: a row of two-limb by one-limb divisions.
        dlimb r = 0;
        for (int j = nu; j >= 0; --j) {
            const dlimb t = (r << limb_bits) | a[j];
            q[j] = static_cast<limb>(t / b[0]);
            r = t % b[0];
        }
        std::memset(a, 0, sizeof(limb) * static_cast<std::size_t>(nu + 1));
        a[0] = static_cast<limb>(r);
        return;
    }
    const int s = std::countl_zero(b[nv - 1]);
    if (s != 0) {
        shift_left(b, b, nv, s);
        shift_left(a, a, nu, s);
    }
    if (nu >= nv) divide_rows(a, nu, b, nv, q);
    if (s != 0) {
        shift_right(a, nv, s);
        shift_right(b, nv, s);
    }
}

namespace {

using wide = __int128;

// first = x1 s - y1 t and second = y2 t - x2 s, both known to be non-negative
// (the two rows of a batch of Euclidean steps), in one pass over s and t.
void combine_differences(limb* first, limb* second, const limb* s, const limb* t, int n, limb x1, limb y1, limb x2,
                         limb y2) {
    const auto product = [](limb x, limb y) { return static_cast<wide>(static_cast<dlimb>(x) * y); };
    wide carry1 = 0, carry2 = 0;
    for (int i = 0; i < n; ++i) {
        const limb si = s[i], ti = t[i];
        const wide t1 = product(x1, si) - product(y1, ti) + carry1;
        const wide t2 = product(y2, ti) - product(x2, si) + carry2;
        first[i] = static_cast<limb>(t1);
        second[i] = static_cast<limb>(t2);
        carry1 = t1 >> limb_bits;
        carry2 = t2 >> limb_bits;
    }
    assert(carry1 == 0 && carry2 == 0);
}

}  // namespace

void combine_batch(limb* first, limb* second, const limb* u, const limb* v, int n, const lehmer_batch& m) {
    // The products are formed unsigned, one 64 by 64-bit multiply each. The
    // rows alternate in sign, so the first row's positive cofactor falls on u
    // or on v and the second row's on the other. Each cofactor is below 2^62;
    // saying so lets the compiler form plain unsigned products.
    const auto magnitude = [](std::int64_t c) {
        return (c < 0 ? 0 - static_cast<limb>(c) : static_cast<limb>(c)) & ((limb{1} << 62) - 1);
    };
    assert(std::max({std::llabs(m.a), std::llabs(m.b), std::llabs(m.c), std::llabs(m.d)}) < std::int64_t{1} << 62);
    if (m.a > 0) {
        assert(m.b <= 0 && m.c <= 0 && m.d >= 0);
        combine_differences(first, second, u, v, n, magnitude(m.a), magnitude(m.b), magnitude(m.c), magnitude(m.d));
    } else {
        assert(m.b >= 0 && m.c >= 0 && m.d <= 0);
        combine_differences(first, second, v, u, n, magnitude(m.b), magnitude(m.a), magnitude(m.d), magnitude(m.c));
    }
}

namespace {

// The batch of every quotient the leading parts x >= y decide.
lehmer_batch leading_batch(std::int64_t x, std::int64_t y) {
    int count = 0;
    return lehmer_run(x, y, nullptr, std::numeric_limits<int>::max(), count);
}

}  // namespace

lehmer::lehmer(limb* a, int na, limb* b, int nb, limb* t, limb* w)
    : a_(a), b_(b), t_(t), w_(w), result_(a), na_(trimmed(a, na)), nb_(trimmed(b, nb)) {
    assert(na_ > 0);
}

lehmer_batch lehmer::step() {
    assert(nb_ > 0);
    pad_limbs(b_, nb_, na_);
    std::int64_t u = 0, v = 0;
    leading_parts(a_, b_, na_, u, v);
    const lehmer_batch m = leading_batch(u, v);
    if (m.b == 0) {
        // Not a single quotient from the leading parts: divide in full.
        divide_limbs(a_, na_, b_, nb_, w_);
        quotient_count_ = trimmed(w_, na_ - nb_ + 1);
        std::swap(a_, b_);
        na_ = nb_;
        nb_ = trimmed(b_, nb_);
        return m;
    }
    combine_batch(t_, w_, a_, b_, na_, m);
    std::swap(a_, t_);
    std::swap(b_, w_);
    na_ = trimmed(a_, na_);
    nb_ = trimmed(b_, na_);
    return m;
}

int lehmer::finish() {
    if (a_ != result_) std::memcpy(result_, a_, sizeof(limb) * static_cast<std::size_t>(na_));
    return na_;
}

int lehmer::finish_in_limb() {
    assert(na_ == 1 && nb_ == 1);
    result_[0] = gcd_of_limbs(a_[0], b_[0]);
    return 1;
}

limb gcd_of_limbs(limb x, limb y) {
    assert(x != 0);
    const int common = std::countr_zero(x | y);
    x >>= std::countr_zero(x);
    // Both odd from here: x, y = min(x, y), |y - x| without its twos, by
    // masks rather than a branch, as which is smaller is as good as random.
    // The twos are counted on the signed difference, which has as many, so
    // the count and the selects run side by side.
    if (y != 0) {
        y >>= std::countr_zero(y);
        while (x != y) {
            const limb difference = y - x, below = 0 - static_cast<limb>(y < x);
            const int twos = std::countr_zero(difference);
            x += difference & below;
            y = ((difference ^ below) - below) >> twos;
        }
    }
    return x << common;
}

int limb_gcd(limb* a, int na, limb* b, int nb, limb* t, limb* w, int give_up_bits) {
    lehmer run(a, na, b, nb, t, w);
    while (!run.done()) {
        if (run.in_one_limb()) return run.finish_in_limb();
        if (run.larger_bits() < give_up_bits) return 0;
        run.step();
    }
    return run.finish();
}

limb_divisor::limb_divisor(limb d)
    : value(d),
      normal(static_cast<limb>(d << std::countl_zero(d))),
      inverse(static_cast<limb>(~dlimb{0} / normal)),
      shift(std::countl_zero(d)) {
    assert(d != 0);
}

limb divrem_limb(limb* a, int n, const limb_divisor& d) {
    // The dividend is shifted as the divisor was, a limb at a time; the
    // remainder comes out shifted too.
    const int s = d.shift;
    limb r = 0;
    for (int i = n - 1; i >= 0; --i) {
        const limb high = s == 0 ? r : static_cast<limb>((r << s) | (a[i] >> (limb_bits - s)));
        a[i] = divide_normal(high, static_cast<limb>(a[i] << s), d, r);
        r >>= s;
    }
    return r;
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

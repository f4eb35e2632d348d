// Full-base numbers seen as 64-bit limbs. In the full base a number's digit
// words are, byte for byte, a little-endian binary integer, so products,
// long division and modular powers can run on 64-bit limbs with a 128-bit
// accumulator: two (or four) words per machine multiply instead of one.
// Non-full bases keep the word kernels of internal.h. Without a 128-bit type
// a limb is one word and the limb paths are not taken.
#ifndef KORVEX_LIMBS_H
#define KORVEX_LIMBS_H

#include <korvex.h>
#include "private_state.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

#if defined(__SIZEOF_INT128__)
using limb = std::uint64_t;
using dlimb = unsigned __int128;
inline constexpr bool limbs_available = std::endian::native == std::endian::little;
#else
using limb = mpword;
using dlimb = mpdword;
inline constexpr bool limbs_available = false;
#endif
inline constexpr int limb_bits = static_cast<int>(sizeof(limb)) * 8;

// Number of limbs that hold `words` digit words.
inline int limbs_for_words(int words) {
    return (words * static_cast<int>(sizeof(mpword)) + static_cast<int>(sizeof(limb)) - 1) /
           static_cast<int>(sizeof(limb));
}

// Limb workspace needed for numbers of up to `max_words` digit words (double
// length included): limb_arrays arrays, allocated once by korsys.
inline constexpr int limb_arrays = 9;
int limb_workspace_size(int max_words);

// Limb array i (0 to limb_arrays - 1) of the workspace, each room for a
// double-length number and two limbs more.
inline limb* limb_space(int i) { return reinterpret_cast<limb*>(internals.limb_scratch) + i * internals.limb_stride; }

// --- Limb rows (arrays of limbs, least significant first) -------------------

// Limb count of x[0..n) without its leading zero limbs.
inline int trimmed(const limb* x, int n) {
    while (n > 0 && x[n - 1] == 0) --n;
    return n;
}

// Bits of the magnitude x[0..n) (n trimmed), and the full-base words it
// takes as intlen counts them (0 for zero).
inline int limb_bit_length(const limb* x, int n) { return n == 0 ? 0 : (n - 1) * limb_bits + std::bit_width(x[n - 1]); }
inline int words_for_bits(int bits) {
    assert(bits >= 0);
    return static_cast<int>((static_cast<unsigned>(bits) + word_size_bits - 1) / word_size_bits);
}
inline int limb_words(const limb* x, int n) { return words_for_bits(limb_bit_length(x, n)); }

// -1, 0 or +1 as x[0..nx) is below, equal to or above y[0..ny) (both trimmed).
inline int compare_limbs(const limb* x, int nx, const limb* y, int ny) {
    if (nx != ny) return nx < ny ? -1 : 1;
    for (int i = nx - 1; i >= 0; --i)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    return 0;
}

// to[0..n) = from[0..n), with a zero limb above; returns to. A loop: the
// numbers copied are a few limbs, for which a call to memcpy costs more.
inline limb* copy_limbs(limb* to, const limb* from, int n) {
    for (int i = 0; i < n; ++i) to[i] = from[i];
    to[n] = 0;
    return to;
}

// x[n..to] = 0: a number padded to another's length to, and a limb above.
// The two nearly always have one length, so the one limb is stored and a
// call to memset is left for the rest.
inline void pad_limbs(limb* x, int n, int to) {
    assert(n <= to);
    x[to] = 0;
    if (n < to) std::memset(x + n, 0, sizeof(limb) * static_cast<std::size_t>(to - n));
}

// r[0..n) = a[0..n) * b; returns the carry limb.
inline limb mul_row(limb* r, const limb* a, int n, limb b) {
    limb carry = 0;
    for (int i = 0; i < n; ++i) {
        const dlimb t = static_cast<dlimb>(a[i]) * b + carry;
        r[i] = static_cast<limb>(t);
        carry = static_cast<limb>(t >> limb_bits);
    }
    return carry;
}

// r[0..n) += a[0..n) * b; returns the carry limb.
inline limb addmul_row(limb* r, const limb* a, int n, limb b) {
    limb carry = 0;
    for (int i = 0; i < n; ++i) {
        const dlimb t = static_cast<dlimb>(a[i]) * b + r[i] + carry;
        r[i] = static_cast<limb>(t);
        carry = static_cast<limb>(t >> limb_bits);
    }
    return carry;
}

// r[0..n) -= a[0..n) * b; returns the limb to subtract from r[n].
inline limb submul_row(limb* r, const limb* a, int n, limb b) {
    limb high = 0;
    for (int i = 0; i < n; ++i) {
        const dlimb t = static_cast<dlimb>(a[i]) * b + high;
        const auto low = static_cast<limb>(t);
        high = static_cast<limb>(static_cast<limb>(t >> limb_bits) + (r[i] < low));
        r[i] = static_cast<limb>(r[i] - low);
    }
    return high;
}

// r[0..n) = a[0..n) + b[0..n); returns the carry. r may be a or b.
inline limb add_rows(limb* r, const limb* a, const limb* b, int n) {
    limb carry = 0;
    for (int i = 0; i < n; ++i) {
        const dlimb t = static_cast<dlimb>(a[i]) + b[i] + carry;
        r[i] = static_cast<limb>(t);
        carry = static_cast<limb>(t >> limb_bits);
    }
    return carry;
}

// r[0..n) = a[0..n) - b[0..n); returns the borrow. r may be a or b.
inline limb sub_rows(limb* r, const limb* a, const limb* b, int n) {
    limb borrow = 0;
    for (int i = 0; i < n; ++i) {
        const auto d = static_cast<limb>(a[i] - b[i]);
        const limb next = (a[i] < b[i]) | (d < borrow);
        r[i] = static_cast<limb>(d - borrow);
        borrow = next;
    }
    return borrow;
}

// r[0..2n) = a[0..n)^2: cross products once, doubled, plus the squares.
inline void square_rows(limb* r, const limb* a, int n) {
    std::memset(r, 0, sizeof(limb) * static_cast<std::size_t>(2 * n));
    for (int i = 0; i + 1 < n; ++i) r[i + n] = addmul_row(r + 2 * i + 1, a + i + 1, n - i - 1, a[i]);
    r[2 * n - 1] = add_rows(r, r, r, 2 * n - 1);
    limb carry = 0;
    for (int i = 0; i < n; ++i) {
        const dlimb square = static_cast<dlimb>(a[i]) * a[i];
        const dlimb low = static_cast<dlimb>(r[2 * i]) + static_cast<limb>(square) + carry;
        r[2 * i] = static_cast<limb>(low);
        const dlimb high = static_cast<dlimb>(r[2 * i + 1]) + static_cast<limb>(square >> limb_bits) +
                           static_cast<limb>(low >> limb_bits);
        r[2 * i + 1] = static_cast<limb>(high);
        carry = static_cast<limb>(high >> limb_bits);
    }
}

// r[0..n+m) = a[0..n) * b[0..m); r must not overlap a or b.
inline void multiply_rows(limb* r, const limb* a, int n, const limb* b, int m) {
    if (n == 0 || m == 0) {
        std::memset(r, 0, sizeof(limb) * static_cast<std::size_t>(n + m));
        return;
    }
    // The first row is stored, not added, so r needs no clearing first.
    r[m] = mul_row(r, b, m, a[0]);
    for (int i = 1; i < n; ++i) r[i + m] = addmul_row(r + i, b, m, a[i]);
}

// --- Whole operations on digit arrays ----------------------------------------

// The magnitude of the full-base integer x into limbs, with zeros above it up
// to one limb more; returns the limb count.
int load_magnitude(limb* to, bignum x);

// x = the non-negative value in from[0..count), known to take no more than
// `most` words; x's words above it are cleared.
void store_magnitude(bignum x, const limb* from, int count, int most);

// z = x * y for full-base digit arrays (x of n words, y of m words, z of n + m
// words); x and y may be the same array (squaring). z must not overlap them.
void limb_multiply(mpword* z, const mpword* x, int n, const mpword* y, int m);

// Long division of the digit array u (n words) by v (m >= 2 words, top word
// non-zero). The quotient, which the caller knows to fit q_words words, goes
// to q unless q is null, without leading zero words; returns its length. u is
// left holding the remainder in its low m words and zeros above; v is not
// changed.
int limb_divide(mpword* u, int n, const mpword* v, int m, mpword* q, int q_words);

// Long division of the limb array a[0..nu) by b[0..nv) (top limb non-zero);
// a and b must have room for a limb above them. The quotient's limbs 0..nu-nv
// (nu >= nv) go to q, which has room for nu + 1; the remainder is left in
// a[0..nv) with zeros above it up to a[nu]. b is shifted and put back.
void divide_limbs(limb* a, int nu, limb* b, int nv, limb* q);

// The cofactors of a batch of Euclidean steps: the numbers (u, v) become
// (a u + b v, c u + d v). Their signs alternate (a and d of one sign, b and c
// of the other, or zero), and b = 0 means that no step was taken.
struct lehmer_batch {
    std::int64_t a = 1, b = 0, c = 0, d = 1;
};

// Bits of the leading parts that Lehmer steps take: every cofactor of their
// sequence is at most the first part, so below 2^62, the bound the row
// kernels below take.
inline constexpr int leading_bits = 62;

// Euclidean steps on the leading parts x >= y (of at most 62 bits: the same
// bits of two numbers, with less than one unit of each cut off below). A true
// remainder is its leading part plus the cut-off parts weighted by its row of
// the batch, so it may fall below that part only through the row's negative
// cofactor; the rows of consecutive remainders have opposite signs. The
// quotient of a step is therefore the true one when the new remainder r
// covers the negative cofactor (sink) of its row (the true remainder is then
// not negative) and y - r covers the growth of its positive one (rise), by
// the same column of the row before (it is then below y): Jebelean's
// condition. With `loose`, each part may also be off by up to half a unit
// either way (it was read from a few top limbs of numbers that a batch has
// just changed): the cut-off parts then lie between -1/2 and 3/2 units, and
// each cofactor is weighted by how far its sign lets it move the true value
// down. The arguments are magnitudes, the row before's as rise_before and
// sink_before by column.
template <bool loose>
inline bool quotient_decided(std::int64_t y, std::int64_t r, std::int64_t rise, std::int64_t sink,
                             std::int64_t rise_before, std::int64_t sink_before) {
    const std::int64_t growth = rise + rise_before;
    if constexpr (!loose) {
        // Both tests, then one branch: the one that ends a run is as good as
        // random, and two branches would each be mispredicted.
        return (sink <= r) & (growth <= y - r);
    } else {
        // 2r >= rise + 3 sink and 2(y - r) >= 3 growth + fall, fall being the
        // other column's difference of the rows; a growth or fall above y
        // fails at once, which keeps the sums below 2^64.
        const std::int64_t fall = sink + sink_before;
        if (growth > y || fall > y) return false;
        using wide_sum = std::uint64_t;
        const auto twice = [](std::int64_t v) { return 2 * static_cast<wide_sum>(v); };
        return static_cast<wide_sum>(rise) + 3 * static_cast<wide_sum>(sink) <= twice(r) &&
               3 * static_cast<wide_sum>(growth) + static_cast<wide_sum>(fall) <= twice(y - r);
    }
}

// Lehmer's leading parts of a[0..n) >= b[0..n) (a's top limb non-zero, b
// padded with zero limbs to n): a's top leading_bits bits and the same bits
// of b. A shorter a is shifted up, so that the parts are then the numbers
// themselves, scaled.
inline void leading_parts(const limb* a, const limb* b, int n, std::int64_t& u, std::int64_t& v) {
    const int s = std::countl_zero(a[n - 1]) - (limb_bits - leading_bits);
    const auto top = [&](const limb* x) {
        const limb high = x[n - 1], low = n > 1 ? x[n - 2] : 0;
        if (s >= 0) return static_cast<std::int64_t>(s == 0 ? high : (high << s) | (low >> (limb_bits - s)));
        return static_cast<std::int64_t>(high >> -s);
    };
    u = top(a);
    v = top(b);
}

// One step of a run, unless `most` are taken, the smaller part is 0 or the
// leading parts do not decide the quotient; even says that an even number
// have been taken. A run is kept in place: the larger part is divided by the
// smaller and replaced by the remainder, and its row of the batch's
// cofactors (first, second, as magnitudes) by the new row, so that a step
// moves nothing and the next divides the other way. The signs of the rows
// alternate, (+, -) for the row that an even number of steps brings and
// (-, +) for an odd one, so the new row is the old one plus q times the
// smaller part's.
template <bool loose, bool even>
[[gnu::always_inline]] inline bool lehmer_step(std::int64_t& larger, std::int64_t smaller, std::int64_t& first,
                                               std::int64_t& second, std::int64_t smaller_first,
                                               std::int64_t smaller_second, int& n, std::int64_t* quotients, int most) {
    if (n == most || smaller == 0) return false;
    // A hardware division, not a few subtractions first: how many a quotient
    // takes is as good as random, and the branch mispredicted about once a
    // step, which costs more than a division on current processors.
    // The remainder is the one the division leaves, not larger - q smaller:
    // the next step's division waits on it, and a multiplication less on
    // that chain of divisions shortens every step.
    const auto dividend = static_cast<std::uint64_t>(larger), divisor = static_cast<std::uint64_t>(smaller);
    const auto q = static_cast<std::int64_t>(dividend / divisor);
    const auto r = static_cast<std::int64_t>(dividend % divisor);
    const std::int64_t next_first = first + q * smaller_first, next_second = second + q * smaller_second;
    const bool decided =
        even ? quotient_decided<loose>(smaller, r, next_first, next_second, smaller_first, smaller_second)
             : quotient_decided<loose>(smaller, r, next_second, next_first, smaller_second, smaller_first);
    if (!decided) return false;
    larger = r;
    first = next_first;
    second = next_second;
    if (quotients != nullptr) quotients[n] = q;
    ++n;
    return true;
}

// Every step the leading parts x >= y decide, at most `most`: their batch,
// with their number in count and their quotients in quotients[0..count)
// unless that is null. Every cofactor of the leading parts' sequence is at
// most the first x, so below 2^62, and nothing overflows. The loop takes the
// two kinds of step in turn, so that no step asks which kind it is: x's row
// is A, B and y's C, D, and an odd count leaves y the larger. Inline, as the
// inner loop of every walk and gcd.
template <bool loose = false>
inline lehmer_batch lehmer_run(std::int64_t x, std::int64_t y, std::int64_t* quotients, int most, int& count) {
    std::int64_t a = 1, b = 0, c = 0, d = 1;
    int n = 0;
    while (lehmer_step<loose, true>(x, y, a, b, c, d, n, quotients, most) &&
           lehmer_step<loose, false>(y, x, c, d, a, b, n, quotients, most)) {}
    count = n;
    return n % 2 == 0 ? lehmer_batch{a, -b, -c, d} : lehmer_batch{-c, d, a, -b};
}

// first[0..n] = a u + b v and second[0..n] = c u + d v for u[0..nu) and
// v[0..nv), n the longer, and cofactors below 2^62: one limb more than the
// parts, for the carries. The shorter part counts as zero above its length,
// so that neither needs padding. second may be u or v; first must not
// overlap them. Inline, for the short convergents of a walk.
inline void combine_sums(limb* first, limb* second, const limb* u, int nu, const limb* v, int nv, limb a, limb b,
                         limb c, limb d) {
    const int n = std::max(nu, nv);
    dlimb carry1 = 0, carry2 = 0;
    for (int i = 0; i < n; ++i) {
        const limb ui = i < nu ? u[i] : 0, vi = i < nv ? v[i] : 0;
        const dlimb t1 = static_cast<dlimb>(a) * ui + static_cast<dlimb>(b) * vi + carry1;
        const dlimb t2 = static_cast<dlimb>(c) * ui + static_cast<dlimb>(d) * vi + carry2;
        first[i] = static_cast<limb>(t1);
        second[i] = static_cast<limb>(t2);
        carry1 = t1 >> limb_bits;
        carry2 = t2 >> limb_bits;
    }
    first[n] = static_cast<limb>(carry1);
    second[n] = static_cast<limb>(carry2);
}

// r[0..n] = u + q v for u[0..nu) and v[0..nv), n the longer, the shorter
// counting as zero above its length. r must not overlap them.
inline void add_multiple(limb* r, const limb* u, int nu, const limb* v, int nv, limb q) {
    const int n = std::max(nu, nv);
    limb carry = 0;
    for (int i = 0; i < n; ++i) {
        const dlimb t = static_cast<dlimb>(q) * (i < nv ? v[i] : 0) + (i < nu ? u[i] : 0) + carry;
        r[i] = static_cast<limb>(t);
        carry = static_cast<limb>(t >> limb_bits);
    }
    r[n] = carry;
}

// first[0..n) = a u + b v and second[0..n) = c u + d v for the cofactors of
// a batch m of at least one step (each below 2^62), both known to be
// non-negative and to fit n limbs. second may be u or v; first must not
// overlap them.
void combine_batch(limb* first, limb* second, const limb* u, const limb* v, int n, const lehmer_batch& m);

// Lehmer's method on two limb arrays a >= b (a non-zero): each step takes a
// batch of Euclidean quotients found from 62-bit leading parts and applies
// their cofactors (below 2^62) to both numbers in one pass, or, when the
// leading parts cannot decide a single quotient, one long division. The
// arrays a, b and the work arrays t and w (each with room for a's limbs and
// two more) are consumed.
class lehmer {
public:
    lehmer(limb* a, int na, limb* b, int nb, limb* t, limb* w);
    bool done() const { return nb_ == 0; }
    // Bits of the larger remainder.
    int larger_bits() const { return (na_ - 1) * limb_bits + std::bit_width(a_[na_ - 1]); }
    // True once both remainders fit one limb, where finish_in_limb ends the run.
    bool in_one_limb() const { return na_ == 1; }
    // Ends the run by a binary gcd of the two one-limb remainders (far cheaper
    // there than batches of quotients); returns 1, the limb count.
    int finish_in_limb();
    // One step; a batch with b = 0 was a division, whose quotient is then
    // quotient()[0..quotient_count()) until the next step.
    lehmer_batch step();
    const limb* quotient() const { return w_; }
    int quotient_count() const { return quotient_count_; }
    // Once done: moves the divisor into the array first passed as a and
    // returns its limb count.
    int finish();

private:
    limb *a_, *b_, *t_, *w_, *result_;
    int na_, nb_, quotient_count_ = 0;
};

// Greatest common divisor of two limbs, x not zero, by the binary method.
limb gcd_of_limbs(limb x, limb y);

// Greatest common divisor of a[0..na) >= b[0..nb) by the method above, left
// in a; returns its limb count. Returns 0 instead, giving up early, once the
// larger remainder has fallen below 2^give_up_bits: a caller that only wants
// a divisor that large (small cofactors, that is) learns soon that there is
// none. Remainders of one limb are always finished, as finishing costs less
// than the test; the gcd found is then right whatever its size.
int limb_gcd(limb* a, int na, limb* b, int nb, limb* t, limb* w, int give_up_bits);

// --- Division by one limb through its reciprocal ------------------------------

// A divisor with a precomputed reciprocal: each two-limb by one-limb division
// then costs two multiplications instead of a hardware divide.
struct limb_divisor {
    explicit limb_divisor(limb d);
    limb value;    // the divisor as given
    limb normal;   // shifted up so that its top bit is set
    limb inverse;  // floor((B^2 - 1) / normal) - B, B the limb base
    int shift;
};

// (u1 B + u0) div d.normal with u1 < d.normal, by Moller and Granlund's
// reciprocal method; r = the remainder.
inline limb divide_normal(limb u1, limb u0, const limb_divisor& d, limb& r) {
    const dlimb estimate = static_cast<dlimb>(d.inverse) * u1 + ((static_cast<dlimb>(u1) << limb_bits) | u0);
    auto q = static_cast<limb>((estimate >> limb_bits) + 1);
    auto rest = static_cast<limb>(u0 - q * d.normal);
    if (rest > static_cast<limb>(estimate)) {
        --q;
        rest = static_cast<limb>(rest + d.normal);
    }
    if (rest >= d.normal) {
        ++q;
        rest = static_cast<limb>(rest - d.normal);
    }
    r = rest;
    return q;
}

// x = x div d; returns the remainder.
inline limb divide_limb(limb& x, const limb_divisor& d) {
    const int s = d.shift;
    const limb high = s == 0 ? 0 : static_cast<limb>(x >> (limb_bits - s));
    limb r;
    x = divide_normal(high, static_cast<limb>(x << s), d, r);
    return r >> s;
}

// a[0..n) = a[0..n) div d; returns the remainder.
limb divrem_limb(limb* a, int n, const limb_divisor& d);

// Division of a word by a fixed divisor (at least 2) through a 64-bit
// reciprocal, exact for words of up to 32 bits: no hardware divide per digit.
class word_divisor {
public:
    explicit word_divisor(mpword d) : divisor_(d), reciprocal_(~std::uint64_t{0} / d + 1) {}
    mpword quotient(mpword x) const {
#if defined(__SIZEOF_INT128__)
        return static_cast<mpword>((static_cast<unsigned __int128>(x) * reciprocal_) >> 64);
#else
        return static_cast<mpword>(x / divisor_);
#endif
    }
    // x = x div d; returns the remainder.
    mpword divide(mpword& x) const {
        const mpword q = quotient(x);
        const auto r = static_cast<mpword>(x - q * divisor_);
        x = q;
        return r;
    }

private:
    mpword divisor_;
    std::uint64_t reciprocal_;
};

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

#endif

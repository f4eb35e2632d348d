// round's walk on 64-bit limbs. The partial quotients of num/den come from
// Lehmer's method with 62-bit leading parts, the two remainders staying in
// limbs between batches; the convergents are held in limbs too, and while
// they are sure to be short of the length limit, the batches' cofactors are
// gathered into one product and applied at once. The steps are those of
// build on gen_ratio (see expansion.h), so the result is the same.
#include "expansion.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

constexpr int words_per_limb = static_cast<int>(sizeof(limb) / sizeof(mpword));

// Bits from..from+63 of x[0..n).
limb limb_from(const limb* x, int n, int from) {
    const int i = from / limb_bits, shift = from % limb_bits;
    limb value = i < n ? x[i] >> shift : 0;
    if (shift != 0 && i + 1 < n) value |= x[i + 1] << (limb_bits - shift);
    return value;
}

// Bits from..from+leading_bits-1 of x[0..n).
std::int64_t leading_bits_from(const limb* x, int n, int from) {
    return static_cast<std::int64_t>(limb_from(x, n, from) & ((limb{1} << leading_bits) - 1));
}

// The top limbs of two long numbers, cut at the same place, that a second
// batch reads its leading parts from; and the length from which the pass
// over the numbers that a second batch saves outweighs its cost.
constexpr int window_limbs = 3;
constexpr int two_batches_from_limbs = 12;

// (first, second) = (a u + b v, c u + d v) for the windows u and v and the
// batch m; false when either comes out negative.
bool apply_to_window(const limb* u, const limb* v, const lehmer_batch& m, limb* first, limb* second) {
    using wide = __int128;
    wide carry1 = 0, carry2 = 0;
    for (int i = 0; i < window_limbs; ++i) {
        const wide t1 = static_cast<wide>(m.a) * u[i] + static_cast<wide>(m.b) * v[i] + carry1;
        const wide t2 = static_cast<wide>(m.c) * u[i] + static_cast<wide>(m.d) * v[i] + carry2;
        first[i] = static_cast<limb>(t1);
        second[i] = static_cast<limb>(t2);
        carry1 = t1 >> limb_bits;
        carry2 = t2 >> limb_bits;
    }
    return carry1 >= 0 && carry2 >= 0;
}

// The batch of `first` followed by `then`, or false when a cofactor of the
// product would reach 2^62.
bool chain(const lehmer_batch& first, const lehmer_batch& then, lehmer_batch& product) {
    using wide = __int128;
    const auto entry = [](std::int64_t p, std::int64_t q, std::int64_t r, std::int64_t s) {
        return static_cast<wide>(p) * q + static_cast<wide>(r) * s;
    };
    const wide entries[4] = {entry(then.a, first.a, then.b, first.c), entry(then.a, first.b, then.b, first.d),
                             entry(then.c, first.a, then.d, first.c), entry(then.c, first.b, then.d, first.d)};
    constexpr wide limit = wide{1} << 62;
    for (const wide e : entries)
        if (e <= -limit || e >= limit) return false;
    product = {static_cast<std::int64_t>(entries[0]), static_cast<std::int64_t>(entries[1]),
               static_cast<std::int64_t>(entries[2]), static_cast<std::int64_t>(entries[3])};
    return true;
}

// The partial quotients of a/b by the generator protocol of gen_ratio: the
// next quotient, size_limit for one that is not (its value then in
// big_quotient()), -1 once the expansion has ended and -2 for a quotient
// longer than max_words. Uses limb arrays 0 to 3.
class limb_quotients {
public:
    limb_quotients(bignum num, bignum den)
        : a_(limb_space(0)), b_(limb_space(1)), spare_(limb_space(2)), big_(limb_space(3)) {
        na_ = trimmed(a_, load_magnitude(a_, num));
        nb_ = trimmed(b_, load_magnitude(b_, den));
    }
    // Magnitudes already in limbs, outside arrays 0 to 3.
    limb_quotients(const limb_part& num, const limb_part& den)
        : a_(copy_limbs(limb_space(0), num.limbs, num.count)),
          b_(copy_limbs(limb_space(1), den.limbs, den.count)),
          spare_(limb_space(2)),
          big_(limb_space(3)),
          na_(num.count),
          nb_(den.count) {}

    // Inline into the walk: most calls hand out a quotient of the batch
    // found ahead.
    [[gnu::always_inline]] std::int16_t operator()(std::int16_t i) {
        if (i == 0) return first();
        if (i == index_ || result_ < 0) return result_;
        index_ = i;
        if (handed_ < found_) return hand_out(found_quotients_[handed_++]);
        return next_after_batch();
    }

    // The quotients found from index i on, which is the index of the last
    // one handed out or the next. A caller may take some of them as a run,
    // and says so by took.
    std::span<const std::int64_t> ahead(std::int16_t i) {
        run_from_ = i == index_ ? handed_ - 1 : handed_;
        if (!in_batch_ || result_ < 0 || run_from_ < 0) return {};
        return {found_quotients_ + run_from_, static_cast<std::size_t>(found_ - run_from_)};
    }
    std::int16_t took(std::size_t n, std::int16_t last_index) {
        handed_ = run_from_ + static_cast<int>(n);
        index_ = last_index;
        return remember(static_cast<std::int16_t>(found_quotients_[handed_ - 1]));
    }

    const limb* big_quotient() const { return big_; }
    int big_count() const { return big_count_; }

private:
    [[gnu::noinline]] std::int16_t first() {
        index_ = 0;
        in_batch_ = false;
        if (compare_limbs(b_, nb_, a_, na_) > 0) {  // expand the reciprocal
            std::swap(a_, b_);
            std::swap(na_, nb_);
            index_ = -1;
            return remember(0);
        }
        return next_after_batch();
    }

    // The next quotient once the batch under way (if any) has handed out
    // all it found: its cofactors are applied and a new one started, or a is
    // divided by b.
    [[gnu::noinline]] std::int16_t next_after_batch() {
        for (;;) {
            if (in_batch_) {
                if (exact_) return exact_quotient();
                if (handed_ < found_) return hand_out(found_quotients_[handed_++]);
                in_batch_ = false;
                if (found_ == 0) return divide();
                apply_batch();
            }
            if (nb_ == 0) return remember(-1);
            start_batch();
        }
    }

    // A quotient of leading parts that are the numbers themselves.
    std::int16_t exact_quotient() {
        if (v_ == 0) return remember(-1);
        const std::int64_t q = u_ / v_, rest = u_ % v_;
        u_ = v_;
        v_ = rest;
        return hand_out(q);
    }

    std::int16_t remember(std::int16_t r) {
        result_ = r;
        return r;
    }

    // Leading parts of 62 bits: a's top ones and the same bits of b, which
    // are the numbers themselves (every quotient exact) once a fits them.
    void start_batch() {
        pad_limbs(b_, nb_, na_);
        const int bits = limb_bit_length(a_, na_);
        in_batch_ = true;
        exact_ = bits <= leading_bits;
        handed_ = found_ = 0;
        if (exact_) {
            u_ = static_cast<std::int64_t>(a_[0]);
            v_ = static_cast<std::int64_t>(b_[0]);
            return;
        }
        std::int64_t u = 0, v = 0;
        leading_parts(a_, b_, na_, u, v);
        m_ = find_quotients<false>(u, v);
        if (found_ > 0 && na_ >= two_batches_from_limbs) second_batch(bits);
    }

    // Every quotient the leading parts decide, found at once in a loop of
    // its own and added to those found; a full buffer ends the batch early,
    // which is still valid.
    template <bool loose>
    lehmer_batch find_quotients(std::int64_t u, std::int64_t v) {
        int count = 0;
        const lehmer_batch m = lehmer_run<loose>(u, v, found_quotients_ + found_, batch_capacity - found_, count);
        found_ += count;
        return m;
    }

    // A second batch on the numbers the first leads to, before either is
    // applied, so that one pass over the long numbers takes both. Its
    // leading parts come from the first batch applied to the top limbs
    // alone: the limbs below move them by less than the largest cofactor of
    // the first batch, in the units of the window's lowest limb, and the
    // parts are cut high enough above that for this to stay below half a
    // unit of theirs.
    void second_batch(int bits) {
        const int cut = bits - window_limbs * limb_bits;
        limb top_a[window_limbs], top_b[window_limbs], next_a[window_limbs], next_b[window_limbs];
        for (int j = 0; j < window_limbs; ++j) {
            top_a[j] = limb_from(a_, na_, cut + j * limb_bits);
            top_b[j] = limb_from(b_, na_, cut + j * limb_bits);
        }
        if (!apply_to_window(top_a, top_b, m_, next_a, next_b)) return;
        const int next_bits = limb_bit_length(next_a, window_limbs) - leading_bits;
        const auto largest =
            static_cast<limb>(std::max({std::llabs(m_.a), std::llabs(m_.b), std::llabs(m_.c), std::llabs(m_.d)}));
        if (next_bits < static_cast<int>(std::bit_width(largest)) + 1) return;
        const std::int64_t u = leading_bits_from(next_a, window_limbs, next_bits),
                           v = leading_bits_from(next_b, window_limbs, next_bits);
        if (u < v) return;
        const int first_found = found_;
        lehmer_batch both;
        if (!chain(m_, find_quotients<true>(u, v), both)) {
            found_ = first_found;
            return;
        }
        m_ = both;
    }

    std::int16_t hand_out(std::int64_t q) {
        return q < size_limit_ ? remember(static_cast<std::int16_t>(q)) : hand_out_big(q);
    }

    [[gnu::noinline]] std::int16_t hand_out_big(std::int64_t q) {
        if (words_for_bits(std::bit_width(static_cast<limb>(q))) > lib.max_words) return remember(-2);
        big_[0] = static_cast<limb>(q);
        big_count_ = 1;
        return remember(lib.size_limit);
    }

    // a, b = A a + B b, K a + D b for the batch's cofactors.
    void apply_batch() {
        combine_batch(spare_, b_, a_, b_, na_, m_);
        std::swap(a_, spare_);
        na_ = trimmed(a_, na_);
        nb_ = trimmed(b_, na_);
    }

    // The leading parts could not tell the quotient: divide in full.
    std::int16_t divide() {
        if (limb_words(a_, na_) - limb_words(b_, nb_) > lib.max_words) return remember(-2);
        divide_limbs(a_, na_, b_, nb_, big_);
        big_count_ = trimmed(big_, na_ - nb_ + 1);
        std::swap(a_, b_);
        na_ = nb_;
        nb_ = trimmed(b_, na_);
        if (limb_words(big_, big_count_) > lib.max_words) return remember(-2);
        if (big_count_ == 1 && big_[0] < static_cast<limb>(size_limit_))
            return remember(static_cast<std::int16_t>(big_[0]));
        return remember(lib.size_limit);
    }

    // A batch of 62-bit leading parts grows its cofactors by about 31 bits,
    // some 18 quotients, and two batches are found at once: room to spare.
    static constexpr int batch_capacity = 96;

    limb *a_, *b_, *spare_, *big_;
    int na_ = 0, nb_ = 0, big_count_ = 0;
    std::int64_t found_quotients_[batch_capacity];
    int found_ = 0, handed_ = 0, run_from_ = 0;
    bool in_batch_ = false, exact_ = false;
    std::int64_t u_ = 0, v_ = 0;
    lehmer_batch m_;
    std::int16_t index_ = -1, result_ = 0;
    std::int64_t size_limit_ = lib.size_limit;
};

// Two consecutive numerators (or denominators) of the convergents, as
// magnitudes: their signs alternate, so the signed steps of build add here.
struct limb_pair {
    limb* older;
    limb* newer;
    int n_older, n_newer;
    int bits_older, bits_newer;  // their bit lengths
};

// The same pair while both parts are short enough to be held in two limbs.
// Only the newer part's length is kept; the older one's is seldom asked for.
struct short_pair {
    dlimb older, newer;
    int bits_newer;
};

int bit_length(dlimb x) {
    const auto high = static_cast<limb>(x >> limb_bits);
    return high != 0 ? limb_bits + static_cast<int>(std::bit_width(high))
                     : static_cast<int>(std::bit_width(static_cast<limb>(x)));
}

// to[0..2) = a part held in registers; returns its limb count (trimmed).
int store_in_limbs(limb* to, dlimb value) {
    to[0] = static_cast<limb>(value);
    to[1] = static_cast<limb>(value >> limb_bits);
    return trimmed(to, 2);
}

// A part of more words than combine allows is the overflow that build's batch
// would have reported.
bool past_combine(int bits_older, int bits_newer) {
    return words_for_bits(std::max(bits_older, bits_newer)) > word_limit();
}
bool past_combine(const limb_pair& x) { return past_combine(x.bits_older, x.bits_newer); }
// For both pairs in registers at once: the longest of their parts has the
// bits of all four or'ed together.
bool past_combine(const short_pair& p, const short_pair& q) {
    const int bits = bit_length(p.older | p.newer | q.older | q.newer);
    return past_combine(bits, bits);
}

// The convergents, held in two limbs each while they are short (a walk to a
// rounded result of a few words stays there), then in limbs (arrays 4 to 8)
// with a pending product W of batches not yet applied: (P', P) stands for
// W (P', P), and so for Q. In registers nothing is pending, but the length
// check that applying W would make is put off as it is in limbs, to where W
// would be applied, so that an overflow is reported at the same point.
class limb_convergents {
public:
    explicit limb_convergents(const limb_quotients& g) : g_(g), spare_(limb_space(8)) {}

    int step(std::int16_t a) {
        if (in_registers_ && a != lib.size_limit) return step_in_registers(static_cast<limb>(a));
        to_limbs();
        flush();
        const limb small = static_cast<limb>(a);
        const bool big = a == lib.size_limit;
        const limb* value = big ? g_.big_quotient() : &small;
        const int count = big ? g_.big_count() : (a != 0 ? 1 : 0);
        if (!advance(p_, value, count)) return 1;
        if (!advance(q_, value, count)) return 2;
        return 0;
    }

    [[gnu::always_inline]] void apply(const batch_cofactors& m) {
        if (in_registers_)
            apply_in_registers(m);
        else
            apply_in_limbs(m);
    }

    int length_from(int least) {
        int f = 0;
        if (in_registers_) {
            // Parts this short cannot fail the check owed (an older part is
            // no longer than the newer, or is 1), so it waits, as in limbs.
            f = words_for_bits(rp_.bits_newer) + words_for_bits(rq_.bits_newer);
            if (f < least) return 0;
            check_in_registers();
        } else {
            if (pending_) {
                if (bound_words(p_) + bound_words(q_) < least) return 0;
                flush();
            }
            f = words_for_bits(p_.bits_newer) + words_for_bits(q_.bits_newer);
        }
        return f < least ? 0 : f;
    }

    mpdword headroom_p() { return headroom_now(rp_, p_); }
    mpdword headroom_q() { return headroom_now(rq_, q_); }

    // The convergents are positive, so their magnitudes pack as they stand.
    void pack_refused(bignum z) {
        to_limbs();
        to_words();
        fpack(internals.scratch1, internals.scratch4, z);
    }
    void pack(bignum z) {
        if (in_registers_ && pack_in_registers(z)) return;
        to_limbs();
        flush();
        to_words();
        if (ffits(internals.scratch2, internals.scratch4, lib.max_words))
            fpack(internals.scratch2, internals.scratch4, z);
        else
            fpack(internals.scratch1, internals.scratch3, z);
    }

private:
    // Parts held in registers stay below 2^96: a batch's cofactors stay
    // within 2^30 and a single quotient below 2^15, so neither a batch nor a
    // step can take a part past 2^127.
    static constexpr int register_bits = 2 * limb_bits - 32;

    // apply once the parts are in limbs: W takes the batch.
    void apply_in_limbs(const batch_cofactors& m) {
        const limb batch[2][2] = {{m.a, m.b}, {m.k, m.d}};
        if (!pending_) {
            std::memcpy(w_, batch, sizeof w_);
            pending_ = true;
            return;
        }
        // The product batch * W, unless an entry would reach 2^62 (the limb
        // kernel's bound on cofactors): then W is applied first.
        dlimb product[2][2];
        bool fits = true;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                product[i][j] = static_cast<dlimb>(batch[i][0]) * w_[0][j] + static_cast<dlimb>(batch[i][1]) * w_[1][j];
                fits = fits && product[i][j] < (dlimb{1} << 62);
            }
        if (!fits) {
            flush();
            std::memcpy(w_, batch, sizeof w_);
            pending_ = true;
            return;
        }
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) w_[i][j] = static_cast<limb>(product[i][j]);
    }

    void apply_in_registers(const batch_cofactors& m) {
        // Field by field: a pair built whole goes through the stack in
        // halves and is read back at once, which stalls the load.
        const limb a = m.a, b = m.b, k = m.k, d = m.d;
        const auto combine = [a, b, k, d](short_pair& x) {
            const dlimb older = x.older, newer = x.newer;
            x.older = a * older + b * newer;
            x.newer = k * older + d * newer;
            x.bits_newer = bit_length(x.newer);
        };
        combine(rp_);
        combine(rq_);
        unchecked_ = true;
        if (std::max(rp_.bits_newer, rq_.bits_newer) > register_bits) to_limbs();
    }

    int step_in_registers(limb a) {
        check_in_registers();
        if (!advance_in_registers(rp_, a)) return 1;
        if (!advance_in_registers(rq_, a)) return 2;
        if (std::max(rp_.bits_newer, rq_.bits_newer) > register_bits) to_limbs();
        return 0;
    }

    // As advance, for a quotient of one limb.
    static bool advance_in_registers(short_pair& x, limb a) {
        const int words = words_for_bits(x.bits_newer), a_words = words_for_bits(static_cast<int>(std::bit_width(a)));
        if (words > 0 && a_words > 0 && words + a_words - 1 > lib.max_words) return false;
        const dlimb value = x.older + a * x.newer;
        const int bits = bit_length(value);
        if (words_for_bits(bits) > lib.max_words) return false;
        x = {x.newer, value, bits};
        return true;
    }

    // pack for parts in registers, straight into z, where fpack would find
    // nothing to report (a part in registers is far shorter than the longest
    // denominator): false, with nothing changed, where it might.
    bool pack_in_registers(bignum z) {
        check_in_registers();
        if (lib.err_code != 0) return false;
        const auto counted = [](dlimb x) { return x == 1 ? 0 : words_for_bits(bit_length(x)); };  // as ffits
        const bool newer = counted(rp_.newer) + counted(rq_.newer) <= lib.max_words;
        const dlimb num = newer ? rp_.newer : rp_.older, den = newer ? rq_.newer : rq_.older;
        if (num == 0 || den == 0 || counted(num) + counted(den) > flash_limit()) return false;
        limb num_limbs[2], den_limbs[2];
        pack_limbs({num_limbs, store_in_limbs(num_limbs, num)}, {den_limbs, store_in_limbs(den_limbs, den)}, false, z);
        return true;
    }

    // What applying W checks, for the parts in registers.
    void check_in_registers() {
        if (!unchecked_) return;
        unchecked_ = false;
        if (past_combine(rp_, rq_)) liberror(error_overflow);
    }

    // The parts into limb arrays, for what registers do not hold. A check
    // still owed is left to the next flush, as an identity W.
    void to_limbs() {
        if (!in_registers_) return;
        in_registers_ = false;
        p_ = in_limbs(rp_, limb_space(4), limb_space(5));
        q_ = in_limbs(rq_, limb_space(6), limb_space(7));
        if (unchecked_) {
            const limb identity[2][2] = {{1, 0}, {0, 1}};
            std::memcpy(w_, identity, sizeof w_);
            pending_ = true;
        }
    }

    static limb_pair in_limbs(const short_pair& x, limb* older, limb* newer) {
        return {older,       newer, store_in_limbs(older, x.older), store_in_limbs(newer, x.newer), bit_length(x.older),
                x.bits_newer};
    }

    // Words the newer of x may take once W is applied: at most the bits of
    // the larger part and of the sum of W's row for it.
    int bound_words(const limb_pair& x) const {
        return words_for_bits(std::max(x.bits_older, x.bits_newer) + std::bit_width(w_[1][0] + w_[1][1]));
    }

    // The headroom of a pair, held in registers or in limbs, once the check
    // or the product owed has been made.
    mpdword headroom_now(const short_pair& in_registers, const limb_pair& in_limbs) {
        if (in_registers_) {
            check_in_registers();
            return headroom(in_registers);
        }
        flush();
        return headroom(in_limbs);
    }

    // Base div (top word + 1) of the newer part.
    static mpdword headroom_over(mpword top) { return internal_base_value() / (mpdword{top} + 1); }
    static mpdword headroom(const short_pair& x) {
        const int words = words_for_bits(x.bits_newer);
        return headroom_over(words > 0 ? static_cast<mpword>(x.newer >> ((words - 1) * word_size_bits)) : 0);
    }
    static mpdword headroom(const limb_pair& x) {
        const int words = words_for_bits(x.bits_newer);
        mpword top = 0;
        if (words > 0) {
            const int i = words - 1;
            top = static_cast<mpword>(x.newer[i / words_per_limb] >> (i % words_per_limb * word_size_bits));
        }
        return headroom_over(top);
    }

    // older, newer = newer, older + a * newer, unless that is longer than
    // max_words (false, nothing changed). A product sure to be too long is
    // refused without being formed, which keeps it within the arrays.
    bool advance(limb_pair& x, const limb* a, int count) {
        const int words = words_for_bits(x.bits_newer), a_words = limb_words(a, count);
        if (words > 0 && a_words > 0 && words + a_words - 1 > lib.max_words) return false;
        int n = std::max(x.n_older, x.n_newer) + 1;
        if (count <= 1) {
            add_multiple(spare_, x.older, x.n_older, x.newer, x.n_newer, count == 1 ? a[0] : 0);
        } else {
            // spare = older, then a * newer added to it row by row.
            const int product = words > 0 && a_words > 0 ? x.n_newer + count : 0;
            n = std::max(x.n_older, product) + 1;
            std::memcpy(spare_, x.older, sizeof(limb) * static_cast<std::size_t>(x.n_older));
            std::memset(spare_ + x.n_older, 0, sizeof(limb) * static_cast<std::size_t>(n - x.n_older));
            for (int j = 0; product > 0 && j < count; ++j) {
                limb carry = addmul_row(spare_ + j, x.newer, x.n_newer, a[j]);
                for (int i = j + x.n_newer; carry != 0; ++i) {
                    spare_[i] += carry;
                    carry = spare_[i] < carry ? 1 : 0;
                }
            }
        }
        const int length = trimmed(spare_, n), bits = limb_bit_length(spare_, length);
        if (words_for_bits(bits) > lib.max_words) return false;
        limb* freed = x.older;
        x.older = x.newer;
        x.n_older = x.n_newer;
        x.bits_older = x.bits_newer;
        x.newer = spare_;
        x.n_newer = length;
        x.bits_newer = bits;
        spare_ = freed;
        return true;
    }

    // Applies W to both pairs. A part past what combine allows is the
    // overflow build's batch would have reported.
    void flush() {
        if (!pending_) return;
        pending_ = false;
        apply_pending(p_);
        apply_pending(q_);
        if (past_combine(p_) || past_combine(q_)) liberror(error_overflow);
    }

    void apply_pending(limb_pair& x) {
        const int n = std::max(x.n_older, x.n_newer);
        combine_sums(spare_, x.newer, x.older, x.n_older, x.newer, x.n_newer, w_[0][0], w_[0][1], w_[1][0], w_[1][1]);
        std::swap(x.older, spare_);
        x.n_older = trimmed(x.older, n + 1);
        x.n_newer = trimmed(x.newer, n + 1);
        x.bits_older = limb_bit_length(x.older, x.n_older);
        x.bits_newer = limb_bit_length(x.newer, x.n_newer);
    }

    // P', P, Q', Q into scratch1 to scratch4 (single length), as magnitudes.
    void to_words() const {
        const auto store = [](bignum x, const limb* from, int count, int bits) {
            store_magnitude(x, from, count, words_for_bits(bits));
        };
        store(internals.scratch1, p_.older, p_.n_older, p_.bits_older);
        store(internals.scratch2, p_.newer, p_.n_newer, p_.bits_newer);
        store(internals.scratch3, q_.older, q_.n_older, q_.bits_older);
        store(internals.scratch4, q_.newer, q_.n_newer, q_.bits_newer);
    }

    const limb_quotients& g_;
    limb* spare_;
    bool in_registers_ = true, unchecked_ = false;
    short_pair rp_{0, 1, 1}, rq_{1, 0, 0};
    limb_pair p_{}, q_{};
    limb w_[2][2] = {};
    bool pending_ = false;
};

// The walk of num/den (workspace numbers, or magnitudes in limbs) into z,
// under build's trace.
template <class Part>
void walk(bignum z, const Part& num, const Part& den) {
    traced routine(TRACE_BUILD);
    if (!routine) return;
    limb_quotients quotients(num, den);
    limb_convergents c(quotients);
    cut_expansion(quotients, c, z);
}

}  // namespace

bool limb_walk(bignum z) {
    if (!limbs_available || lib.word_base != 0 || lib.trace_print || is_workspace(z)) return false;
    walk(z, internals.scratch5, internals.scratch6);
    return true;
}

void limb_walk(const limb_part& num, const limb_part& den, bignum z) {
    assert(limbs_available && lib.word_base == 0 && !lib.trace_print && !is_workspace(z));
    walk(z, num, den);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

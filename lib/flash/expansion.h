// The walk that cuts a continued fraction off at the last convergent that fits
// the working precision. It is written once over where the partial quotients
// come from and how the convergents are held: build runs it on a generator
// and convergents in words, round's limb walk on a Lehmer run and convergents
// in limbs. Which convergent it ends on depends on where its batches start
// and stop, so both must take exactly these steps.
#ifndef KORVEX_EXPANSION_H
#define KORVEX_EXPANSION_H

#include "flash.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

// The index after i. Past the largest 16-bit index it goes on at 1, so that a
// generator that only tells indices apart never sees the reset index 0 again.
inline std::int16_t next_index(std::int16_t i) { return i == INT16_MAX ? 1 : static_cast<std::int16_t>(i + 1); }

// The index n places after i (at least 1): next_index n times, for n below
// INT16_MAX (a run of quotients is far shorter).
inline std::int16_t index_after(std::int16_t i, std::size_t n) {
    assert(i >= 1 && n < INT16_MAX);
    const int after = i + static_cast<int>(n);
    return static_cast<std::int16_t>(after > INT16_MAX ? after - INT16_MAX : after);
}

// A batch's cofactors, as magnitudes: their signs alternate, (+, -, -, +)
// after an even number of steps and (-, +, +, -) after an odd one.
struct batch_cofactors {
    mpdword a = 1, b = 0, k = 0, d = 1;
    bool odd = false;

    // One more step, by quotient q, if it can join the batch (limits): true,
    // and full set once the batch has grown past lim; false, nothing changed,
    // when it cannot.
    bool join(std::int64_t q, const batch_limits& limits, mpdword lim, bool& full) {
        mpdword qd = 0;
        if (!limits.joins(q, d, qd)) return false;
        const mpdword next_d = b + qd, next_k = a + static_cast<mpdword>(q) * k;
        b = d;
        d = next_d;
        a = k;
        k = next_k;
        odd = !odd;
        full = k + d > lim;
        return true;
    }

    // join for run[from..) while the batch is not full: the index after the
    // last quotient taken. The steps run on a copy, which stays in registers.
    std::size_t take_run(std::span<const std::int64_t> run, std::size_t from, const batch_limits& limits, mpdword lim,
                         bool& full) {
        batch_cofactors batch = *this;
        std::size_t i = from;
        while (!full && i < run.size() && batch.join(run[i], limits, lim, full)) ++i;
        *this = batch;
        return i;
    }

    // A, B, K and D with their signs.
    std::array<cofactor, 4> with_signs() const {
        const auto signed_as = [](mpdword x, bool negative) {
            return static_cast<cofactor>(negative ? -static_cast<std::int64_t>(x) : static_cast<std::int64_t>(x));
        };
        return {signed_as(a, odd), signed_as(b, !odd), signed_as(k, !odd), signed_as(d, odd)};
    }
};

// Quotients: std::int16_t operator()(std::int16_t i), a generator's protocol
// (size_limit means the quotient is held where the convergents find it).
// A generator that finds quotients ahead may also offer them as a run:
//   std::span<const std::int64_t> ahead(i)  those from index i on, as far as
//                             it has found them;
//   std::int16_t took(std::size_t n, std::int16_t i)  n of them were taken,
//                             the last at index i; returns that last one.
// Convergents, P/Q the negative of the latest convergent and P'/Q' the one
// before (their signs alternate, so a batch's cofactors have opposite signs):
//   int step(std::int16_t q)  takes quotient q singly; 0, or 1 (nothing
//                             changed) or 2 (only the numerator moved) when
//                             the new numerator or denominator would pass
//                             max_words;
//   void apply(m)             P', P = A P' + B P, K P' + D P for the batch m
//                             (batch_cofactors), and so for Q;
//   int length_from(int least) intlen(P) + intlen(Q), or 0 when that is sure
//                             to be below `least` (nothing then depends on it);
//   mpdword headroom_p(), headroom_q()  base div (top word + 1) of P and of Q;
//   void pack_refused(bignum p)  p = the convergent before a step refused with 2;
//   void pack(bignum p)       p = P/Q if it fits max_words, else P'/Q'.
template <class Quotients>
concept finds_ahead = requires(Quotients& g, std::size_t n, std::int16_t i) {
    { g.ahead(i) } -> std::convertible_to<std::span<const std::int64_t>>;
    { g.took(n, i) } -> std::same_as<std::int16_t>;
};

template <class Quotients, class Convergents>
void cut_expansion(Quotients& g, Convergents& c, bignum p) {
    // Near the length limit a batch may grow P and Q only by lim; after such a
    // batch the last convergents are taken singly (the end game).
    bool near = false, end_game = false;
    mpdword lim = internal_base_value() - 1;
    const int limit = lib.work_words == lib.max_words ? lib.max_words : lib.work_words + 1;
    const batch_limits batch;
    std::int16_t i = 0;
    std::int16_t q = g(0);

    while (lib.err_code == 0 && q >= 0) {
        // A quotient too large for a batch, the integer part, or the end game.
        const bool big = batch.too_big(q, 1);
        if (big || i == 0 || end_game) {
            if (big) near = false;
            const int refused = c.step(q);
            if (refused == 1) break;
            if (refused == 2) {
                c.pack_refused(p);
                lib.last_exact = 0;
                return;
            }
            i = next_index(i);
        }
        const int f = c.length_from(limit - 1);
        if (f > limit) break;
        if (near) {
            if (end_game && lib.work_words != lib.max_words) {
                // Ask once more, only to learn whether the expansion ends here.
                q = g(i);
                break;
            }
            // At full precision the end game goes on singly until a convergent
            // passes the limit: the bound on the last batch can stop it several
            // convergents short when numerator and denominator gain words
            // together, and the result must be the last convergent that fits.
            end_game = true;
            q = g(i);
            continue;
        }
        if (f >= limit - 1) {
            const mpdword hp = c.headroom_p(), hq = c.headroom_q();
            lim = f == limit ? std::min(hp, hq) : std::max(hp, hq);
            near = true;
        }
        batch_cofactors m;
        bool full = false, applied = false;
        for (;;) {
            if constexpr (finds_ahead<Quotients>) {
                // Quotients the generator has found already are taken as a
                // run, without a call each.
                const std::span<const std::int64_t> run = g.ahead(i);
                std::size_t taken = 0;
                for (;;) {
                    taken = m.take_run(run, taken, batch, lim, full);
                    if (full || near || taken == run.size() || batch.too_big(run[taken], 1)) break;
                    // The run's next quotient starts a batch. Far from the
                    // limit this one is closed here, as the loop would close
                    // it, and the run goes on; once the length may have come
                    // near, the loop goes on from the next quotient instead.
                    c.apply(m);
                    m = {};
                    if (lib.err_code == 0 && c.length_from(limit - 1) == 0) continue;
                    applied = true;
                    q = g.took(taken + 1, index_after(i, taken));
                    i = index_after(i, taken);
                    break;
                }
                if (applied) break;
                if (taken > 0) {
                    q = g.took(taken, index_after(i, taken - 1));
                    i = index_after(i, taken);
                    if (full) break;
                }
            }
            q = g(i);
            if (q < 0 || !m.join(q, batch, lim, full)) {
                near = false;
                break;
            }
            i = next_index(i);
            if (full) break;
        }
        if (!applied) c.apply(m);
    }

    c.pack(p);
    if (q != -1) lib.last_exact = 0;
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

#endif

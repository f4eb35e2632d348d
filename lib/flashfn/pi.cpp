// pi by the Gauss-Legendre (arithmetic-geometric mean) iteration, computed once
// and kept in pi_cache.
#include "workspace.h"

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

// Marks pi as being computed for the guard's lifetime (see computing_pi).
class computing_pi_now {
public:
    computing_pi_now() : saved_(internals.pi_in_progress) { internals.pi_in_progress = true; }
    ~computing_pi_now() { internals.pi_in_progress = saved_; }
    computing_pi_now(const computing_pi_now&) = delete;
    computing_pi_now& operator=(const computing_pi_now&) = delete;

private:
    bool saved_;
};

}  // namespace

void fpi(bignum p) {
    traced routine(TRACE_FPI);
    if (!routine) return;
    if (lib.pi_cache[0] != 0) {
        numcopy(lib.pi_cache, p);
        lib.last_exact = 0;
        return;
    }
    workspace_uses(ws11 | ws12 | ws13);
    const computing_pi_now computing;
    bignum a = internals.scratch11, t = internals.scratch12, old_a = internals.scratch13;
    // b, the geometric mean, lives in p. When p is pi_cache itself, froot sees
    // it non-zero meanwhile; computing_pi() keeps froot from reading it as pi.
    fconv(1, 2, p);
    froot(p, 2, p);
    intset(1, a);
    fconv(1, 4, t);
    const int limit = lib.word_bits * lib.max_words / 4;
    for (int k = 1; k < limit && lib.err_code == 0; k *= 2) {
        numcopy(a, old_a);
        flop(a, p, weighted_sum(1, 1, 2).op, a);  // (a + b) / 2
        fmul(p, old_a, p);
        {
            workspace_hold held(ws11 | ws12 | ws13);
            froot(p, 2, p);
        }
        fsub(a, old_a, old_a);
        fmul(old_a, old_a, old_a);
        // t = t - k d; the multiplier is a 16-bit integer, so a larger k moves
        // into d first.
        std::int16_t weight = static_cast<std::int16_t>(k);
        if (k > 16384) {
            fpmul(old_a, static_cast<std::int16_t>(k / 16384), 1, old_a);
            weight = 16384;
        }
        flop(t, old_a, weighted_sum(1, static_cast<std::int16_t>(-weight), 1).op, t);
    }
    fadd(a, p, p);
    fmul(p, p, p);
    static constexpr flop_vector quarter_ratio = flop_ratio({term_x, 1}, no_term, {term_y, 4}, no_term);
    static_assert(quarter_ratio == flop_vector{{72, 1, 0, 4, 0}});
    flop(p, t, quarter_ratio.op, p);
    if (lib.err_code == 0) {
        numcopy(p, lib.pi_cache);
    } else if (p == lib.pi_cache) {
        // A failed computation into pi_cache must not leave it looking filled.
        for (int i = numwords(p); i >= 0; --i) p[i] = 0;
    }
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

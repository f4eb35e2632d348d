// Random big numbers drawn from the library's generator.
#include "numtheory.h"

namespace korvex::inline KORVEX_WORD_NAMESPACE {

void bigrand(bignum w, bignum x) {
    traced routine(TRACE_BIGRAND);
    if (!routine) return;
    // Double length: the draw may run one word past a full-size w.
    bignum r = internals.scratch5;
    decr(w, 2, w);
    numzero(r);
    // Draw words from the top until r is at least w - 2; the count of words
    // drawn follows the comparison with a possibly zero top word, so that a
    // seed always gives the same numbers. A word takes the generator's low
    // bits: 16 of them in the 16-bit build, all 32 in the 32-bit build.
    for (int i = 1;; ++i) {
        auto digit = static_cast<mpword>(rng_next());
        if (lib.word_base != 0) digit = static_cast<mpword>(digit % lib.word_base);
        r[i] = digit;
        set_length(r, i, false);
        if (numcmp(r, w) >= 0) break;
    }
    trimlen(r);
    divide(r, w, w);
    numcopy(r, x);
    incr(x, 2, x);
    if (w != x) incr(w, 2, w);
}

void bigdig(std::int16_t n, mpword b, bignum x) {
    traced routine(TRACE_BIGDIG);
    if (!routine) return;
    if (b < 2) {
        liberror(error_illegal_base);
        return;
    }
    bignum q = internals.scratch1;
    do {
        intset(1, q);
        for (int i = 0; i < n && lib.err_code == 0; ++i) wordmul(q, b, q);
        bigrand(q, x);
        if (lib.err_code != 0) return;
        worddiv(q, b, q);
    } while (numcmp(x, q) < 0);
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

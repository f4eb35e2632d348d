// The precision ladder and the helpers shared by the elementary functions.
#include "workspace.h"

#include <algorithm>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

#ifndef NDEBUG
thread_local unsigned workspace_held = 0;
#endif

precision_ladder::precision_ladder() : refine_start_(lib.start_words * lib.word_bits > float_start_bits) {
    assert(lib.work_words == lib.max_words && "Newton iterations do not nest");
    lib.work_words = lib.start_words;
}

bool precision_ladder::next_step() {
    if (lib.err_code != 0) return false;
    if (refine_start_) {
        refine_start_ = false;
        return true;
    }
    if (lib.work_words >= lib.max_words) return false;
    // Doubles work_words, but a rung that would leave the next doubling past max_words stops at
    // half of it, so the last step doubles a full half: with max_words 10 and start 2 the rungs
    // run 2, 4, 5, 10.
    int words = 2 * lib.work_words;
    if (words >= lib.max_words)
        words = lib.max_words;
    else if (2 * words > lib.max_words)
        words = (lib.max_words + 1) / 2;
    lib.work_words = static_cast<std::int16_t>(words);
    return true;
}

std::int16_t fraction_levels() {
    // The bit count is capped at 32767 so that the int16 cast cannot wrap; smallroot starts its
    // iteration from word_bits.
    const int bits = std::min(lib.word_bits * lib.work_words, 32767);
    return smallroot(static_cast<std::int16_t>(bits), lib.word_bits);
}

std::int16_t halve_fraction(bignum f, std::int16_t levels, bignum spare) {
    frecip(f, spare);
    ftrunc(spare, spare, spare);
    const std::int16_t bits = log2(spare);
    // When 1/f already has at least `levels` bits no halving is needed; otherwise, with levels 12
    // and 5 bits, h is 7, and dividing f by 128 brings 1/f to about 12 bits.
    if (bits >= levels) return 0;
    const std::int16_t h = static_cast<std::int16_t>(levels - bits);
    exp2(h, spare);
    fdiv(f, spare, f);
    return h;
}

bool is_short(bignum x) { return numwords(x) <= std::max(2, lib.max_words / 2); }

bool is_one(bignum x) { return x[0] == 1 && x[1] == 1; }

bool pi_for_root(bignum operand) {
    // False also when pi_cache is already filled, since froot then needs no pi computation and the
    // caller's operand survives.
    if (lib.err_code != 0 || lib.pi_cache[0] != 0 || operand[0] == 0 || numwords(operand) > 2) return false;
    fpi(lib.pi_cache);
    return true;
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

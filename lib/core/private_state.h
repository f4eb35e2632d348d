// The library's own state, kept out of the public record: its workspace
// numbers, the limb scratch, the random generator, the Chinese remainder
// tables and the state of the continued-fraction generators.
#ifndef KORVEX_PRIVATE_STATE_H
#define KORVEX_PRIVATE_STATE_H

#include <korvex.h>

#include <cstdint>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

struct private_state {
    // Workspace numbers; scratch0, 5, 6 and 7 are double length.
    bignum scratch0, scratch1, scratch2, scratch3, scratch4, scratch5, scratch6, scratch7;
    bignum scratch8, scratch9, scratch10, scratch11, scratch12, scratch13;
    std::uint64_t* limb_scratch;  // 64-bit limb workspace of the full-base products and divisions
    int limb_stride;              // limbs between its arrays, set with it

    // Random generator
    std::uint32_t rng_table[37];
    std::int16_t rng_index;
    std::uint32_t rng_borrow;

    // Chinese remainder state
    std::int16_t chinese_count;
    bignum* chinese_moduli;
    bignum* chinese_inverses;
    bignum* chinese_digits;

    // The generators' state lives from build's index-0 call to its last call.
    // gen_sqrt: the expansion of sqrt(sqrt_r0^2 + sqrt_rest).
    std::int16_t sqrt_u, sqrt_u_prev, sqrt_v, sqrt_v_prev, sqrt_quotient, sqrt_index;
    // gen_ratio: Lehmer's method on scratch5 / scratch6; u and v are their
    // leading parts, A, B, K, D the cofactors of the batch under way.
    std::int16_t ratio_index, ratio_result;
    int ratio_batch, ratio_exact;
    std::int64_t ratio_u, ratio_v;
    std::int64_t ratio_a, ratio_b, ratio_k, ratio_d;
    // gen_double: the float being expanded (set by dconv).
    double gen_value;
    std::int16_t double_index, double_result;

    // Set while fpi computes pi: froot then does without its pi scaling,
    // which would call fpi again.
    bool pi_in_progress;
};

// One per thread, beside the public instance.
extern thread_local constinit private_state internals;

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

#endif

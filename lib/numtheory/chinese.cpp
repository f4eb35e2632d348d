// The Chinese remainder theorem for two or more pairwise coprime moduli, by
// Garner's mixed-radix method: crt_init inverts each modulus modulo every
// later one once, so that each crt call needs only multiplications.
#include "numtheory.h"

#include <cstdlib>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

int pair_count(int r) { return r * (r - 1) / 2; }

}  // namespace

int crt_init(std::int16_t r, bignum* moduli) {
    if (r < 2 || lib.err_code != 0) return 0;
    internals.chinese_moduli = moduli;
    for (int i = 0; i < r; ++i)
        if (numint(moduli[i]) < 2) return 0;
    internals.chinese_count = r;
    traced routine(TRACE_CRT_INIT);
    internals.chinese_inverses =
        static_cast<bignum*>(std::calloc(static_cast<std::size_t>(pair_count(r)), sizeof(bignum)));
    internals.chinese_digits = static_cast<bignum*>(std::calloc(static_cast<std::size_t>(r), sizeof(bignum)));
    if (internals.chinese_inverses == nullptr || internals.chinese_digits == nullptr) {
        std::free(internals.chinese_inverses);
        std::free(internals.chinese_digits);
        internals.chinese_inverses = internals.chinese_digits = nullptr;
        internals.chinese_count = 0;
        liberror(error_out_of_space);
        return 0;
    }
    int j = 0;
    for (int k = 0; k < r; ++k) {
        internals.chinese_digits[k] = korvar(0);
        for (int l = 0; l < k; ++l, ++j) {
            bignum inverse = korvar(0);
            internals.chinese_inverses[j] = inverse;
            // Moduli with a common factor have no inverse and no combination.
            if (xgcd(moduli[l], moduli[k], inverse, inverse, inverse) != 1) {
                chinese_done();
                return 0;
            }
        }
    }
    return 1;
}

void crt(bignum* residues, bignum result) {
    if (internals.chinese_count < 2 || lib.err_code != 0) return;
    traced routine(TRACE_CRT);
    const int r = internals.chinese_count;
    bignum* m = internals.chinese_moduli;
    bignum* t = internals.chinese_digits;
    bignum* inverse = internals.chinese_inverses;
    // Mixed-radix digits: the result is t0 + t1*m0 + t2*m0*m1 + ...
    numcopy(residues[0], t[0]);
    int i = 0;
    for (int j = 1; j < r; ++j) {
        subtract(residues[j], t[0], t[j]);
        mad(t[j], inverse[i], inverse[i], m[j], m[j], t[j]);
        ++i;
        for (int k = 1; k < j; ++k, ++i) {
            subtract(t[j], t[k], t[j]);
            mad(t[j], inverse[i], inverse[i], m[j], m[j], t[j]);
        }
        if (is_negative(t[j])) add(t[j], m[j], t[j]);
    }
    bignum place = internals.scratch1, term = internals.scratch2;
    numzero(result);
    intset(1, place);
    for (int j = 0; j < r; ++j) {
        multiply(place, t[j], term);
        add(result, term, result);
        // The product of all the moduli is never needed, and may not fit.
        if (j + 1 < r) multiply(place, m[j], place);
    }
}

void chinese_done() {
    if (internals.chinese_count < 2) return;
    for (int j = 0; j < pair_count(internals.chinese_count); ++j) std::free(internals.chinese_inverses[j]);
    for (int k = 0; k < internals.chinese_count; ++k) std::free(internals.chinese_digits[k]);
    std::free(internals.chinese_inverses);
    std::free(internals.chinese_digits);
    internals.chinese_inverses = internals.chinese_digits = nullptr;
    internals.chinese_count = 0;
}

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

// Test helpers for flash numbers: checking a result against an exact rational,
// and the convergent the rounding must choose, worked out independently.
#ifndef KORVEX_TEST_FLASH_ORACLE_H
#define KORVEX_TEST_FLASH_ORACLE_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "oracle.h"

namespace korvex_test {

// Words of |v| in the internal base (0 for zero).
inline int word_count(mpz_class v) {
    const mpz_class base = internal_base();
    v = abs(v);
    int n = 0;
    for (; v != 0; v /= base) ++n;
    return n;
}

// Passes when x holds v in canonical form: coprime parts, positive
// denominator, 1 stored as no numerator words, no denominator 1.
inline ::testing::AssertionResult holds(korvex::bignum x, const mpq_class& v) {
    const mpq_class got = to_mpq(x);
    if (gcd(got.get_num(), got.get_den()) != 1)
        return ::testing::AssertionFailure() << "not in lowest terms: " << got.get_num() << "/" << got.get_den();
    if (got != v) return ::testing::AssertionFailure() << "holds " << got << ", expected " << v;
    if (korvex::numwords(x) > korvex::lib.max_words) return ::testing::AssertionFailure() << "longer than max_words";
    return ::testing::AssertionSuccess();
}

// The rounded value of a continued fraction with quotients a_0, a_1, ... (the
// function returns nothing once the expansion has ended), by the rule: walk
// the convergents; if the expansion ends first the value is exact; otherwise
// stop at the first convergent whose parts take more than max_words words
// together, counting 1 as a word, and take it if it fits with 1 stored as no
// words, else the convergent before it. No value at all means overflow.
struct rule_result {
    std::optional<mpq_class> value;
    bool exact = false;
};

inline rule_result round_by_rule(const std::function<std::optional<mpz_class>(int)>& quotient, int max_words) {
    mpz_class p_older = 0, p_old = 1, q_older = 1, q_old = 0;
    std::optional<mpq_class> previous;
    for (int k = 0;; ++k) {
        const std::optional<mpz_class> a = quotient(k);
        if (!a) return {previous, true};
        const mpz_class p = *a * p_old + p_older, q = *a * q_old + q_older;
        if (word_count(p) + word_count(q) > max_words) {
            const int stored = (p == 1 ? 0 : word_count(p)) + (q == 1 ? 0 : word_count(q));
            if (stored <= max_words) return {mpq_class(p, q), false};
            return {previous, false};
        }
        previous = mpq_class(p, q);
        p_older = p_old;
        p_old = p;
        q_older = q_old;
        q_old = q;
    }
}

// The partial quotients of a non-negative rational, by Euclid's algorithm.
inline std::function<std::optional<mpz_class>(int)> quotients_of(const mpq_class& v) {
    auto num = std::make_shared<mpz_class>(v.get_num());
    auto den = std::make_shared<mpz_class>(v.get_den());
    return [num, den](int) -> std::optional<mpz_class> {
        if (*den == 0) return std::nullopt;
        mpz_class a = *num / *den, r = *num % *den;
        *num = *den;
        *den = r;
        return a;
    };
}

// The rule applied to a rational of either sign.
inline rule_result round_rational(const mpq_class& v, int max_words) {
    rule_result r = round_by_rule(quotients_of(abs(v)), max_words);
    if (r.value && v < 0) *r.value = -*r.value;
    return r;
}

}  // namespace korvex_test

#endif

// Recorded flash results: a fixed, reproducible set of operations (random
// operands at several capacities, bases and working precisions) and a digest
// of what each leaves behind (the result's words, last_exact, the error
// number and the trace depth). record.cpp writes the digests of a library
// build to a file; recorded_test.cpp holds every later build to that file, so
// that any change to the arithmetic that alters a result, even a rounded one
// at a lowered working precision, is caught.
#ifndef KORVEX_TEST_RECORDED_CASES_H
#define KORVEX_TEST_RECORDED_CASES_H

#include <korvex.h>
#include <private_state.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "oracle.h"
#include "owned_test_number.h"

namespace korvex_test::recorded {

// A small generator of its own, so that the cases never depend on a library's
// random numbers.
struct splitmix {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

// Library configurations of each word build: full base at several
// capacities (down to two words) and bases that do not fill a word.
inline std::vector<config> configs() {
    if constexpr (korvex::word_size_bits == 16) {
        return {{-4, 0, "full2"},   {-6, 0, "full3"},   {-8, 0, "full4"},   {-12, 0, "full6"}, {-20, 0, "full10"},
                {-34, 0, "full17"}, {-80, 0, "full40"}, {40, 10, "base10"}, {30, 3, "base3"}};
    } else {
        return {{-8, 0, "full2"},
                {-12, 0, "full3"},
                {-32, 0, "full8"},
                {-100, 0, "full25"},
                {-400, 0, "full100"},
                {60, 10, "base10"},
                {90, static_cast<korvex::mpword>(2147483648u), "base2pow31"}};
    }
}

// Words of |v| in the internal base.
inline int words_of(mpz_class v) {
    const mpz_class base = internal_base();
    int n = 0;
    for (v = abs(v); v != 0; v /= base) ++n;
    return n;
}

// A random integer of exactly `words` internal-base words (0 for none),
// leaning towards digits 0 and base-1 when `extreme`.
inline mpz_class random_integer(splitmix& rng, int words, bool extreme) {
    const mpz_class base = internal_base();
    const unsigned long top = mpz_class(base - 1).get_ui();
    mpz_class v = 0;
    for (int i = 0; i < words; ++i) {
        unsigned long digit = rng.next() % (top + 1);
        if (extreme && rng.below(2) == 0) digit = rng.below(2) == 0 ? 0 : top;
        if (i == 0 && digit == 0) digit = 1;
        v = v * base + digit;
    }
    return v;
}

// A random fraction in lowest terms whose parts take at most `words` words in
// all (an integer now and then, either sign); never zero.
inline mpq_class random_fraction(splitmix& rng, int words) {
    const int max_words = korvex::lib.max_words;
    if (words > max_words) words = max_words;
    for (;;) {
        const bool extreme = rng.below(3) == 0;
        const int top = rng.below(words + 1);
        const int bottom = rng.below(5) == 0 ? 0 : 1 + rng.below(words);
        mpq_class v(top == 0 ? mpz_class(1) : random_integer(rng, top, extreme),
                    bottom == 0 ? mpz_class(1) : random_integer(rng, bottom, extreme));
        v.canonicalize();
        if (rng.below(2) == 0) v = -v;
        const int n = abs(v.get_num()) == 1 && v.get_den() != 1 ? 0 : words_of(v.get_num());
        const int d = v.get_den() == 1 ? 0 : words_of(v.get_den());
        if (n + d <= max_words) return v;
    }
}

// Operand size for a case: small enough for exact results, half the capacity
// or the whole of it.
inline int operand_words(splitmix& rng) {
    const int max_words = korvex::lib.max_words;
    switch (rng.below(4)) {
    case 0: return 1 + max_words / 4;
    case 1: return 1 + max_words / 2;
    case 2: return max_words;
    default: return 1 + rng.below(max_words);
    }
}

// FNV-1a over 32-bit values.
struct digest {
    std::uint32_t h = 2166136261u;
    void add(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 16777619u;
        }
    }
};

// The words a flash number or integer uses: its length word and its parts.
inline int used_words(korvex::bignum x) {
    using korvex::lib;
    const int n = static_cast<int>(x[0] & lib.length_mask & lib.part_mask);
    const int m = static_cast<int>(((x[0] & lib.length_mask) >> lib.den_shift) & lib.part_mask);
    return 1 + n + m;
}

// One recorded case: a description for failure messages, and what it runs.
struct recorded_case {
    std::string what;
    std::function<void(korvex::bignum z)> run;
};

// Runs the cases of the current configuration at working precision `work`,
// passing each one's description and digest to `report`. `x` and `y` are
// numbers of the configuration, `z` another that receives the result.
template <class Report>
void run_cases(std::uint64_t seed, int count, int work, korvex::bignum x, korvex::bignum y, korvex::bignum z,
               Report&& report) {
    using namespace korvex;
    splitmix rng{seed};
    for (int k = 0; k < count; ++k) {
        const int kind = rng.below(14);
        recorded_case c;
        const mpq_class a = random_fraction(rng, operand_words(rng)), b = random_fraction(rng, operand_words(rng));
        const bool in_place = rng.below(3) == 0;
        auto two = [&](const char* name, void (*op)(bignum, bignum, bignum)) {
            c.what = std::string(name) + "(" + a.get_str() + ", " + b.get_str() + (in_place ? ") in place" : ")");
            c.run = [&, op](bignum out) {
                from_mpq(a, x), from_mpq(b, y);
                op(x, y, in_place ? x : out);
                if (in_place) numcopy(x, out);
            };
        };
        auto square = [&](const char* name, void (*op)(bignum, bignum, bignum)) {
            c.what = std::string(name) + "(" + a.get_str() + ", same number)";
            c.run = [&, op](bignum out) { from_mpq(a, x), op(x, x, out); };
        };
        switch (kind) {
        case 0: two("fadd", fadd); break;
        case 1: two("fsub", fsub); break;
        case 2: two("fmul", fmul); break;
        case 3: two("fdiv", fdiv); break;
        case 4: square("fmul", fmul); break;
        case 5: square("fadd", fadd); break;
        case 6: {
            // round of two integers up to double length, as flop hands it.
            const int max_words = lib.max_words;
            const mpz_class n = random_integer(rng, rng.below(2 * max_words + 1), rng.below(2) == 0);
            mpz_class d = random_integer(rng, rng.below(2 * max_words + 1), rng.below(2) == 0);
            const mpz_class g = random_integer(rng, rng.below(max_words + 1), false);
            const bool scaled = g != 0 && words_of(n * g) <= 2 * max_words && words_of(d * g) <= 2 * max_words;
            const mpz_class top = scaled ? mpz_class(n * g) : n, bottom = scaled ? mpz_class(d * g) : d;
            const mpz_class signed_top = rng.below(2) == 0 ? mpz_class(-top) : top;
            c.what = "round(" + signed_top.get_str() + ", " + bottom.get_str() + ")";
            c.run = [&, signed_top, bottom](bignum out) {
                from_mpz(signed_top, internals.scratch5), from_mpz(bottom, internals.scratch6);
                round(internals.scratch5, internals.scratch6, out);
            };
            break;
        }
        case 7:
        case 8: {
            const int d_pick = rng.below(4);
            const auto d = static_cast<std::int16_t>(d_pick == 0   ? 1
                                                     : d_pick == 1 ? -(1 + rng.below(180))
                                                                   : 1 + rng.below(32767));
            const auto n = static_cast<std::int16_t>(rng.below(65536) - 32768);
            const bool incr = kind == 7;
            if (!incr && (n == 0 || d == 0 || std::abs(static_cast<int>(n) * d) >= 32768 || std::gcd(n, d) != 1)) {
                c.what = "fpmul(" + a.get_str() + ", 2, 3)";
                c.run = [&](bignum out) { from_mpq(a, x), fpmul(x, 2, 3, out); };
                break;
            }
            c.what = std::string(incr ? "fincr(" : "fpmul(") + a.get_str() + ", " + std::to_string(n) + ", " +
                     std::to_string(d) + ")";
            c.run = [&, n, d, incr](bignum out) {
                from_mpq(a, x);
                if (incr)
                    fincr(x, n, d, out);
                else
                    fpmul(x, n, d, out);
            };
            break;
        }
        case 9:
            c.what = "build(gen_e)";
            c.run = [](bignum out) { build(out, gen_e); };
            break;
        case 10:
            c.what = "build(gen_tan1)";
            c.run = [](bignum out) { build(out, gen_tan1); };
            break;
        case 11: {
            const auto r0 = static_cast<std::int16_t>(1 + rng.below(rng.below(2) == 0 ? 100 : 16383));
            const auto rest = static_cast<std::int16_t>(1 + rng.below(2 * r0));
            c.what = "build(gen_sqrt) of " + std::to_string(r0) + "^2 + " + std::to_string(rest);
            c.run = [r0, rest](bignum out) {
                lib.sqrt_r0 = r0;
                lib.sqrt_rest = rest;
                build(out, gen_sqrt);
            };
            break;
        }
        case 12:
        case 13: {
            // Floats of every kind of magnitude, and short binary fractions.
            const int pick = rng.below(3);
            double v = std::ldexp(static_cast<double>(rng.next() >> 11), -53 + rng.below(120) - 60);
            if (pick == 1) v = std::ldexp(static_cast<double>(rng.below(1 << 20)), -rng.below(30));
            if (pick == 2) v = static_cast<double>(rng.below(1000) + 1) / static_cast<double>(rng.below(1000) + 1);
            if (rng.below(2) == 0) v = -v;
            c.what = "dconv(" + std::to_string(v) + ")";
            c.run = [v](bignum out) { dconv(v, out); };
            break;
        }
        }
        lib.work_words = static_cast<std::int16_t>(work);
        lib.err_code = 0;
        lib.last_exact = 1;
        fconv(-5, 7, z);  // a result left unchanged by an error shows as -5/7
        c.run(z);
        digest d;
        d.add(static_cast<std::uint32_t>(lib.err_code));
        d.add(static_cast<std::uint32_t>(lib.last_exact));
        d.add(static_cast<std::uint32_t>(lib.trace_depth));
        const int used = used_words(z);
        for (int i = 0; i < used; ++i) d.add(z[i]);
        lib.err_code = 0;
        lib.work_words = lib.max_words;
        report(c.what, d.h);
    }
}

// Working precisions of a configuration: full, one less, half and 2.
inline std::vector<int> working_precisions() {
    const int max_words = korvex::lib.max_words;
    std::vector<int> w{max_words};
    for (int v : {max_words - 1, max_words / 2, 2})
        if (v >= 2 && v < w.back()) w.push_back(v);
    return w;
}

inline constexpr int cases_per_precision = 400;

// Every recorded case of the build: per configuration and working precision,
// the digests in order. `report(label, what, digest)`.
template <class Report>
void run_all(Report&& report) {
    using namespace korvex;
    for (const config& c : configs()) {
        start_library(c);
        lib.soft_errors = 1;
        owned_number x = new_number(), y = new_number(), z = new_number();
        for (int work : working_precisions()) {
            const std::string label = std::string(c.name) + " work " + std::to_string(work);
            digest seed;
            for (char ch : label) seed.add(static_cast<unsigned char>(ch));
            run_cases(seed.h, cases_per_precision, work, x, y, z,
                      [&](const std::string& what, std::uint32_t h) { report(label, what, h); });
        }
    }
}

}  // namespace korvex_test::recorded

#endif

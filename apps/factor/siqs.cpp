// The self-initialising quadratic sieve as a stage of the program: sieve
// until the cycles outnumber the factor base, find dependencies, and turn
// each into a congruence of squares Y^2 = Z^2 (mod N) that may split N.
#include "siqs.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <utility>

using namespace korvex;
using korvex_apps::new_number;
using korvex_apps::owned_number;

namespace {

// Width of the progress field "%7d of %7d".
constexpr int field_width = 18;

void show_progress(std::size_t have, std::size_t need) {
    backspaces(field_width);
    std::printf("%7zu of %7zu", have, need);
    std::fflush(stdout);
}

// out = a * b mod n.
void mulmod(bignum a, bignum b, bignum n, bignum out) { mad(a, b, a, n, n, out); }

// y and z of the congruence of squares of a dependency: y = the product of
// the relations' A x + B, z = the square root of the product of their A Q(x).
void square_sides(const std::vector<std::uint32_t>& dep, bignum y, bignum z) {
    std::vector<std::uint32_t> count(sq.fb, 0);
    std::unordered_map<std::uint32_t, std::uint32_t> large;
    intset(1, y);
    intset(1, z);
    for (std::uint32_t c : dep) {
        for (std::uint32_t r : sq.cycles[c]) {
            const siqs_relation& rel = sq.rels[r];
            mulmod(y, const_cast<mpword*>(rel.y.data()), sq.n, y);
            for (std::uint32_t f : rel.factors) ++count[f];
            for (std::uint32_t lp : rel.lp)
                if (lp != 1) ++large[lp];
        }
    }
    // z = z p^e, the exponent taken in pieces that fit power's 16-bit count.
    const auto times_power = [z](std::uint32_t p, std::uint32_t e) {
        intset(1, sq.t);
        wordmul(sq.t, p, sq.t);
        for (std::uint32_t piece; e > 0; e -= piece) {
            piece = std::min<std::uint32_t>(e, 16384);
            power(sq.t, static_cast<std::int16_t>(piece), sq.n, sq.w);
            mulmod(z, sq.w, sq.n, z);
        }
    };
    for (int i = 1; i < sq.fb; ++i)
        if (count[i] >= 2) times_power(sq.prime[i], count[i] / 2);
    for (const auto& [lp, e] : large) times_power(lp, e / 2);
}

// The parts the number has been split into so far.
struct split_parts {
    std::vector<owned_number> parts;
    owned_number g = new_number();

    bool all_prime() const {
        for (bignum p : parts)
            if (!isprime(p)) return false;
        return true;
    }

    // Splits each composite part that d shares a proper factor with.
    void split_by(bignum d) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (isprime(parts[i])) continue;
            egcd(d, parts[i], g);
            if (numwords(g) == 0 || (numwords(g) == 1 && g[1] == 1) || numcmp(g, parts[i]) == 0) continue;
            owned_number other = new_number();
            numcopy(parts[i], other);
            divide(other, g, other);
            numcopy(g, parts[i]);
            parts.push_back(std::move(other));
            --i;  // the part just cut may split further
        }
    }
};

// Tries the dependencies in turn until every part is prime; false when none split.
bool use_dependencies(const std::vector<std::vector<std::uint32_t>>& deps, split_parts& split) {
    bool any = false;
    for (const auto& dep : deps) {
        square_sides(dep, sq.u, sq.v);
        subtract(sq.u, sq.v, sq.u);
        if (numsign(sq.u) < 0) add(sq.u, sq.n, sq.u);
        const std::size_t before = split.parts.size();
        split.split_by(sq.u);
        any = any || split.parts.size() != before;
        if (any && split.all_prime()) break;
    }
    return any;
}

}  // namespace

void siqs_split() {
    std::fputs("now trying the self-initialising quadratic sieve\n", stdout);
    sq.n = new_number();
    numcopy(target, sq.n);
    siqs_setup(siqs_params_for(log2(sq.n)));
    std::printf("using multiplier k= %d and %d primes as factor base, interval 2 x %ld, large primes below %lu\n", sq.k,
                sq.fb - 1, static_cast<long>(sq.m), static_cast<unsigned long>(sq.lp_bound));
    std::size_t need = static_cast<std::size_t>(sq.fb) + 64;
    std::printf("sieving... %*s", field_width, "");
    show_progress(0, need);

    split_parts split;
    numcopy(sq.n, split.parts.emplace_back(new_number()));
    for (;;) {
        siqs_new_a();
        const unsigned polys = 1u << (sq.s - 1);
        for (unsigned i = 0; i < polys; ++i) {
            siqs_sieve_polynomial();
            if (i + 1 < polys) siqs_next_b(i);
        }
        show_progress(sq.cycles.size(), need);
        if (sq.cycles.size() < need) continue;
        backspaces(field_width + 11);
        std::printf("linear algebra on %zu relations\n", sq.cycles.size());
        if (use_dependencies(siqs_dependencies(), split)) break;
        // Too few dependencies survived, or none split: gather more.
        need += static_cast<std::size_t>(sq.fb) / 20 + 64;
        std::printf("sieving... %*s", field_width, "");
        show_progress(sq.cycles.size(), need);
    }
    for (bignum p : split.parts) print_factor(p);
    // The sieve's numbers and tables go with its state, once the number is split.
    sq = siqs_state{};
}

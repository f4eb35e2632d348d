// Linear algebra of the self-initialising sieve: sets of cycles whose prime
// exponents add up to even numbers. The sparse parity matrix is first
// pruned (a prime that only one cycle has can take part in no dependency, so
// that cycle goes, and the pruning repeats), then the rest is reduced by
// Gauss-Jordan elimination on rows of 64-bit words, one row a prime.
#include "siqs.h"

#include <algorithm>

namespace {

constexpr int wanted_dependencies = 64;

// The primes of odd exponent in a cycle (sorted).
std::vector<std::uint32_t> odd_primes(const std::vector<std::uint32_t>& cycle, std::vector<std::uint8_t>& parity) {
    std::vector<std::uint32_t> odd;
    for (std::uint32_t r : cycle)
        for (std::uint32_t f : sq.rels[r].factors) parity[f] ^= 1;
    for (std::uint32_t r : cycle) {
        for (std::uint32_t f : sq.rels[r].factors) {
            if (parity[f]) odd.push_back(f);
            parity[f] = 0;
        }
    }
    std::sort(odd.begin(), odd.end());
    return odd;
}

// Drops, again and again, the cycles that hold a prime no other cycle holds.
std::vector<std::uint32_t> prune(const std::vector<std::vector<std::uint32_t>>& cols) {
    std::vector<std::uint32_t> weight(sq.fb, 0);
    for (const auto& c : cols)
        for (std::uint32_t f : c) ++weight[f];
    std::vector<std::uint8_t> alive(cols.size(), 1);
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t c = 0; c < cols.size(); ++c) {
            if (!alive[c]) continue;
            const bool lonely =
                std::any_of(cols[c].begin(), cols[c].end(), [&](std::uint32_t f) { return weight[f] == 1; });
            if (!lonely) continue;
            alive[c] = 0;
            for (std::uint32_t f : cols[c]) --weight[f];
            changed = true;
        }
    }
    std::vector<std::uint32_t> kept;
    for (std::size_t c = 0; c < cols.size(); ++c)
        if (alive[c]) kept.push_back(static_cast<std::uint32_t>(c));
    return kept;
}

}  // namespace

std::vector<std::vector<std::uint32_t>> siqs_dependencies() {
    std::vector<std::uint8_t> parity(sq.fb, 0);
    std::vector<std::vector<std::uint32_t>> cols;
    cols.reserve(sq.cycles.size());
    for (const auto& cycle : sq.cycles) cols.push_back(odd_primes(cycle, parity));
    std::vector<std::uint32_t> kept = prune(cols);

    // Rows: the primes still in use, numbered densely.
    std::vector<int> row_of(sq.fb, -1);
    int rows = 0;
    for (std::uint32_t c : kept)
        for (std::uint32_t f : cols[c])
            if (row_of[f] < 0) row_of[f] = rows++;
    // More cycles than rows plus the dependencies wanted are of no use.
    if (kept.size() > static_cast<std::size_t>(rows) + wanted_dependencies)
        kept.resize(static_cast<std::size_t>(rows) + wanted_dependencies);
    const std::size_t ncols = kept.size();
    if (ncols <= static_cast<std::size_t>(rows)) return {};
    const std::size_t words = (ncols + 63) / 64;
    std::vector<std::uint64_t> m(static_cast<std::size_t>(rows) * words, 0);
    for (std::size_t c = 0; c < ncols; ++c)
        for (std::uint32_t f : cols[kept[c]]) m[row_of[f] * words + c / 64] ^= std::uint64_t{1} << (c % 64);

    // Gauss-Jordan: each pivot column ends with a single 1, in its pivot row.
    std::vector<std::size_t> pivot_col;
    std::vector<std::uint8_t> is_pivot(ncols, 0);
    std::size_t rank = 0;
    for (std::size_t c = 0; c < ncols && rank < static_cast<std::size_t>(rows); ++c) {
        const std::uint64_t bit = std::uint64_t{1} << (c % 64);
        std::size_t r = rank;
        while (r < static_cast<std::size_t>(rows) && (m[r * words + c / 64] & bit) == 0) ++r;
        if (r == static_cast<std::size_t>(rows)) continue;
        if (r != rank) std::swap_ranges(m.begin() + r * words, m.begin() + (r + 1) * words, m.begin() + rank * words);
        const std::uint64_t* pivot = &m[rank * words];
        for (std::size_t o = 0; o < static_cast<std::size_t>(rows); ++o) {
            std::uint64_t* row = &m[o * words];
            if (o == rank || (row[c / 64] & bit) == 0) continue;
            for (std::size_t w = 0; w < words; ++w) row[w] ^= pivot[w];
        }
        pivot_col.push_back(c);
        is_pivot[c] = 1;
        ++rank;
    }

    // Each free column f with the pivot columns of the rows holding f sums to zero.
    std::vector<std::vector<std::uint32_t>> deps;
    for (std::size_t f = 0; f < ncols && deps.size() < wanted_dependencies; ++f) {
        if (is_pivot[f]) continue;
        std::vector<std::uint32_t> dep{kept[f]};
        for (std::size_t r = 0; r < rank; ++r)
            if (m[r * words + f / 64] >> (f % 64) & 1) dep.push_back(kept[pivot_col[r]]);
        deps.push_back(std::move(dep));
    }
    return deps;
}

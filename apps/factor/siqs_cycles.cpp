// Combining relations with large primes into cycles. Each relation with
// large primes is an edge of a graph on the large primes (a single large
// prime joins the vertex 1): the edges of a forest are kept, and an edge whose
// ends already lie in one tree closes a cycle, the edge with the tree's path
// between its ends. Every large prime occurs an even number of times along a
// cycle, so the product of its relations is a square times factor-base primes.
#include "siqs.h"

#include <utility>

namespace {

constexpr std::uint32_t no_vertex = 0xffffffffu;

// Vertex of a large prime (1 for the vertex 1), made on first sight.
std::uint32_t vertex_of(std::uint32_t lp) {
    const auto [at, added] = sq.vertex.try_emplace(lp, static_cast<std::uint32_t>(sq.parent.size()));
    if (added) {
        sq.parent.push_back(no_vertex);
        sq.parent_rel.push_back(0);
        sq.component.push_back(at->second);
        sq.mark.push_back(0);
    }
    return at->second;
}

// Component of v, by union-find with path halving.
std::uint32_t component_of(std::uint32_t v) {
    while (sq.component[v] != v) {
        sq.component[v] = sq.component[sq.component[v]];
        v = sq.component[v];
    }
    return v;
}

// Makes v the root of its tree by turning the edges on its path to the root.
void make_root(std::uint32_t v) {
    std::uint32_t prev = no_vertex, prev_rel = 0;
    while (v != no_vertex) {
        const std::uint32_t up = sq.parent[v], up_rel = sq.parent_rel[v];
        sq.parent[v] = prev;
        sq.parent_rel[v] = prev_rel;
        prev = v;
        prev_rel = up_rel;
        v = up;
    }
}

// The relations on the tree path between u and v (in one tree).
void tree_path(std::uint32_t u, std::uint32_t v, std::vector<std::uint32_t>& rels) {
    ++sq.mark_stamp;
    for (std::uint32_t w = u; w != no_vertex; w = sq.parent[w]) sq.mark[w] = sq.mark_stamp;
    std::uint32_t meet = v;
    while (sq.mark[meet] != sq.mark_stamp) {
        rels.push_back(sq.parent_rel[meet]);
        meet = sq.parent[meet];
    }
    for (std::uint32_t w = u; w != meet; w = sq.parent[w]) rels.push_back(sq.parent_rel[w]);
}

}  // namespace

void siqs_keep_relation(siqs_relation&& rel) {
    // Once the tables are full only full relations are kept, which alone are
    // enough to finish.
    if (sq.rels.size() >= sq.max_relations && rel.lp[1] != 1) return;
    const auto index = static_cast<std::uint32_t>(sq.rels.size());
    if (rel.lp[1] == 1) {
        sq.rels.push_back(std::move(rel));
        sq.cycles.push_back({index});
        return;
    }
    const std::uint32_t u = vertex_of(rel.lp[0]), v = vertex_of(rel.lp[1]);
    sq.rels.push_back(std::move(rel));
    const std::uint32_t cu = component_of(u), cv = component_of(v);
    if (cu == cv) {
        std::vector<std::uint32_t> cycle{index};
        tree_path(u, v, cycle);
        sq.cycles.push_back(std::move(cycle));
        return;
    }
    sq.component[cu] = cv;
    make_root(u);
    sq.parent[u] = v;
    sq.parent_rel[u] = index;
}

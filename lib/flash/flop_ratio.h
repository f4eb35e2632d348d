// Operation vectors of flop, written as the ratios they compute.
//
// flop(x, y, v, z) forms z = (m1 T1 + m2 T2) / (m3 T3 + m4 T4), where each
// term T is one of the cross products of x = xn/xd and y = yn/yd. Divided
// through by xd yd, which cancels, the four products are x y, x, y and 1:
// that is what the terms are called here. A vector is then written as its
// ratio, flop_ratio({term_x, 1}, {term_y, 1}, {term_one, 1}, {term_xy, -1})
// for (x + y) / (1 - x y), and flop_ratio packs the selector.
#ifndef KORVEX_FLASH_FLOP_RATIO_H
#define KORVEX_FLASH_FLOP_RATIO_H

#include <korvex.h>

#include <cassert>
#include <cstdint>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

// The cross product each selector code names, by what it is worth once the
// ratio is divided through by xd yd.
enum flop_term : std::int16_t {
    term_xy = 0,   // xn yn
    term_x = 1,    // xn yd
    term_y = 2,    // xd yn
    term_one = 3,  // xd yd
};

struct weighted_term {
    flop_term term;
    std::int16_t weight;
};

// A term left out of the ratio.
inline constexpr weighted_term no_term{term_xy, 0};

struct flop_vector {
    std::int16_t op[5];
    constexpr bool operator==(const flop_vector&) const = default;
};

// (top1 + top2) / (bottom1 + bottom2). The first term of each sum is the one
// flop starts it with, so its weight may not be 0.
constexpr flop_vector flop_ratio(weighted_term top1, weighted_term top2, weighted_term bottom1, weighted_term bottom2) {
    assert(top1.weight != 0 && bottom1.weight != 0);
    const int selector = top1.term << 6 | top2.term << 4 | bottom1.term << 2 | bottom2.term;
    return {{static_cast<std::int16_t>(selector), top1.weight, top2.weight, bottom1.weight, bottom2.weight}};
}

// (a x + b y) / c.
constexpr flop_vector weighted_sum(std::int16_t a, std::int16_t b, std::int16_t c) {
    return flop_ratio({term_x, a}, {term_y, b}, {term_one, c}, no_term);
}
static_assert(weighted_sum(1, 1, 2) == flop_vector{{108, 1, 1, 2, 0}});

// x / (y + c): a level of the continued fractions of fexp and ftan, and a
// Newton step of fatan.
constexpr flop_vector x_over_y_plus(std::int16_t c) {
    return flop_ratio({term_x, 1}, no_term, {term_y, 1}, {term_one, c});
}
static_assert(x_over_y_plus(1) == flop_vector{{75, 1, 0, 1, 1}});

// (x y + c) / (x + y): sinh and cosh from E = e^x as (E^2 - 1) / (2E) and
// (E^2 + 1) / (2E), and the tangent of an angle less pi/6 from the tangents
// of both.
constexpr flop_vector product_plus_over_sum(std::int16_t c) {
    return flop_ratio({term_one, c}, {term_xy, 1}, {term_x, 1}, {term_y, 1});
}
static_assert(product_plus_over_sum(-1) == flop_vector{{198, -1, 1, 1, 1}});

// (a x y + b) / (x y + 1): cos from t = tan(x/2) as (t^2 - 1) / (t^2 + 1)
// (its magnitude), and tanh from E = e^-|x| as (1 - E^2) / (1 + E^2).
constexpr flop_vector product_ratio(std::int16_t a, std::int16_t b) {
    return flop_ratio({term_xy, a}, {term_one, b}, {term_xy, 1}, {term_one, 1});
}
static_assert(product_ratio(1, -1) == flop_vector{{51, 1, -1, 1, 1}});

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE

#endif

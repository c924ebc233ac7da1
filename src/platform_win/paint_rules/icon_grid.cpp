/*
 * Turns design coordinates into pixels: each value is multiplied by the unit, rounded, added to
 * the origin and saturated to 32 bits.
 */
#include "platform_win/paint_rules/icon_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vesk::paint {
namespace {

std::int32_t saturate(double v) noexcept {
    // std::clamp lets NaN through, and converting NaN to an integer is undefined, so it is caught
    // first.
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(v, lo, hi));
}

std::int32_t at_least(std::int32_t v, std::int32_t floor_value) noexcept {
    return std::max(v, floor_value);
}

std::int32_t plus_one(std::int32_t v) noexcept {
    return v == std::numeric_limits<std::int32_t>::max() ? v : v + 1;
}

}  // namespace

std::int32_t offset_round(std::int32_t origin, double v) noexcept {
    return saturate(static_cast<double>(origin) + std::round(v));
}

// The unit uses the size raised to 8, the stroke the size as given: 16 gives unit 1 and stroke
// round(1.84) = 2, while 4 gives unit 0.5 and stroke 1.
IconGrid::IconGrid(std::int32_t ox, std::int32_t oy, std::int32_t s) noexcept
    : ox_(ox),
      oy_(oy),
      unit_(static_cast<double>(std::max(s, std::int32_t{8})) / 16.0),
      stroke_(at_least(saturate(std::round(static_cast<double>(s) * 0.115)), 1)) {}

Point IconGrid::point(double x, double y) const noexcept {
    return {offset_round(ox_, x * unit_), offset_round(oy_, y * unit_)};
}

// Both edges are rounded from design positions, so boxes that share a design edge also share a
// pixel edge.
Rect IconGrid::box(double x, double y, double w, double h) const noexcept {
    Rect r;
    r.left = offset_round(ox_, x * unit_);
    r.top = offset_round(oy_, y * unit_);
    r.right = at_least(offset_round(ox_, (x + w) * unit_), plus_one(r.left));
    r.bottom = at_least(offset_round(oy_, (y + h) * unit_), plus_one(r.top));
    return r;
}

std::int32_t IconGrid::radius(double r) const noexcept {
    return at_least(length(r), 1);
}

std::int32_t IconGrid::length(double v) const noexcept {
    return saturate(std::round(v * unit_));
}

}  // namespace vesk::paint

/*
 * Places the icon's square, its clip area and four tiles inside a given rectangle. The largest
 * centred square is found first, and the radius and tiles are then derived from its side as
 * fractions. Sums are done in 64 bits and narrowed by saturation only when stored, so extreme
 * coordinates stick at the 32-bit limits instead of wrapping.
 */
#include "platform_win/paint_rules/app_icon_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vesk::paint {
namespace {

std::int32_t saturate(std::int64_t v) noexcept {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int64_t round_to_int(double v) noexcept {
    return static_cast<std::int64_t>(std::llround(v));
}

// Position, size and corner radius are fractions of the square's side, measured from its top left
// corner.
struct TileSpec {
    double fx, fy, fw, fh, radius;
    Color color;
};

constexpr TileSpec TILES[4] = {
    {0.235, 0.24, 0.30, 0.50, 0.035, 0xFFFFFF},
    {0.565, 0.24, 0.205, 0.26, 0.032, 0xD3E8FF},
    {0.565, 0.54, 0.09, 0.195, 0.026, 0x7FC2FF},
    {0.68, 0.54, 0.09, 0.195, 0.026, 0xFFFFFF},
};

}  // namespace

std::optional<AppIconGeometry> app_icon_geometry(const Rect& rect) noexcept {
    if (rect.empty()) return std::nullopt;
    // The shorter dimension sets the side: a 100 by 60 rectangle at the origin gives side 60 at x
    // = 20, y = 0, with radius round(13.2) = 13.
    const std::int64_t s = std::min(rect.width(), rect.height());
    const std::int64_t x = rect.left + (rect.width() - s) / 2;
    const std::int64_t y = rect.top + (rect.height() - s) / 2;
    const double side = static_cast<double>(s);

    AppIconGeometry g;
    g.square = Rect{saturate(x), saturate(y), saturate(x + s), saturate(y + s)};
    g.clip = Rect{saturate(x), saturate(y), saturate(x + s + 1), saturate(y + s + 1)};
    // Capped so that the corner ellipse, 2 × radius, stays within 32 bits.
    const std::int64_t radius =
        std::min(std::max<std::int64_t>(round_to_int(0.22 * side), 1), std::max<std::int64_t>(s / 2, 1));
    g.radius = static_cast<std::int32_t>(
        std::min<std::int64_t>(radius, std::numeric_limits<std::int32_t>::max() / 2));
    for (std::size_t i = 0; i < 4; ++i) {
        const TileSpec& t = TILES[i];
        const std::int64_t left = x + round_to_int(t.fx * side);
        const std::int64_t top = y + round_to_int(t.fy * side);
        // The right edge is rounded from the summed fractions, not from a rounded width. At side 3
        // the third tile's edges both round to 2, and the max keeps it one pixel wide.
        const std::int64_t right = std::max(left + 1, x + round_to_int((t.fx + t.fw) * side));
        const std::int64_t bottom = std::max(top + 1, y + round_to_int((t.fy + t.fh) * side));
        g.tiles[i] = AppIconTile{Rect{saturate(left), saturate(top), saturate(right), saturate(bottom)},
                                 saturate(round_to_int(side * t.radius)), t.color};
    }
    return g;
}

}  // namespace vesk::paint

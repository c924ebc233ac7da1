#pragma once
// The 16 × 16 design grid the glyphs and small icons are drawn in, mapped onto a square of s pixels.
// Free of Windows headers.

#include <cstdint>

#include "core/geometry.h"
#include "platform_win/paint_rules/paint_types.h"

namespace vesk::paint {

class IconGrid {
public:
    // Sizes below 8 are laid out as 8, so glyphs never vanish.
    IconGrid(std::int32_t ox, std::int32_t oy, std::int32_t s) noexcept;

    double unit() const noexcept { return unit_; }
    // The outline width of the stroked glyphs: max(round(s × 0.115), 1).
    std::int32_t stroke_width() const noexcept { return stroke_; }

    Point point(double x, double y) const noexcept;
    // The design box (x, y, w, h); at least one pixel wide and high.
    Rect box(double x, double y, double w, double h) const noexcept;
    // A design radius, at least 1 pixel.
    std::int32_t radius(double r) const noexcept;
    // round(v × u) without the origin, saturated to 32 bits.
    std::int32_t length(double v) const noexcept;

private:
    std::int32_t ox_, oy_;
    double unit_;
    std::int32_t stroke_;
};

// ox + round(v), saturated to 32 bits.
std::int32_t offset_round(std::int32_t origin, double v) noexcept;

}  // namespace vesk::paint

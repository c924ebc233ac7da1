#pragma once
// Integer pixel rectangles: (left, top, right, bottom), right and bottom exclusive.

#include <cmath>
#include <cstdint>
#include <limits>

namespace vesk {

struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;

    constexpr std::int64_t width() const noexcept { return std::int64_t{right} - left; }
    constexpr std::int64_t height() const noexcept { return std::int64_t{bottom} - top; }
    constexpr bool empty() const noexcept { return right <= left || bottom <= top; }
    constexpr bool contains(std::int64_t x, std::int64_t y) const noexcept {
        return left <= x && x < right && top <= y && y < bottom;
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The nearest integer, halves away from zero, saturated to the 32-bit range; NaN gives 0.
inline std::int32_t round_saturated(double v) noexcept {
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

}  // namespace vesk

#pragma once
// Integer pixel rectangles: (left, top, right, bottom), right and bottom exclusive.

#include <cstdint>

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

}  // namespace vesk

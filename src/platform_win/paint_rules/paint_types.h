#pragma once
// Plain descriptions of what the primitives draw; free of Windows headers.

#include <cstdint>

#include "ui/theme.h"

namespace vesk::paint {

using ui::Color;

struct Point {
    std::int32_t x = 0, y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

enum class PaintKind : std::uint8_t { None, Solid };

struct FillSpec {
    PaintKind kind = PaintKind::None;
    Color color = 0;
    friend constexpr bool operator==(const FillSpec&, const FillSpec&) = default;
};

struct PenSpec {
    PaintKind kind = PaintKind::None;
    Color color = 0;
    std::int32_t width = 1;  // pixels; widths below 1 draw 1 pixel wide
    friend constexpr bool operator==(const PenSpec&, const PenSpec&) = default;
};

constexpr FillSpec solid_fill(Color c) noexcept {
    return {PaintKind::Solid, c};
}
constexpr PenSpec solid_pen(Color c, std::int32_t width) noexcept {
    return {PaintKind::Solid, c, width};
}
inline constexpr FillSpec NO_FILL{};
inline constexpr PenSpec NO_PEN{};

}  // namespace vesk::paint

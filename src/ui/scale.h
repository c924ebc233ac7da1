#pragma once
// Design sizes are given at 96 DPI; everything on screen is in physical pixels.

#include <cstdint>

#include "core/geometry.h"

namespace vesk::ui {

inline constexpr std::uint32_t DESIGN_DPI = 96;
// Any DPI at or below this counts as this.
inline constexpr std::uint32_t MIN_DPI = 48;

constexpr std::uint32_t effective_dpi(std::uint32_t dpi) noexcept {
    return dpi < MIN_DPI ? MIN_DPI : dpi;
}

// round(v × max(dpi, 48) ÷ 96), halves away from zero, saturated to the 32-bit signed range; NaN gives 0.
// Every design value is scaled on its own: scale(8) × 2 + scale(14) is not scale(30).
std::int32_t scale(double v, std::uint32_t dpi) noexcept;

}  // namespace vesk::ui

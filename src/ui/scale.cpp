/*
 * Converts design sizes to pixels, rounding once, after the division.
 */
#include "ui/scale.h"

namespace vesk::ui {

std::int32_t scale(double v, std::uint32_t dpi) noexcept {
    // At 144 DPI, 5 becomes 7.5, then 8.
    return round_saturated(v * static_cast<double>(effective_dpi(dpi)) / DESIGN_DPI);
}

}  // namespace vesk::ui

#include "ui/scale.h"

#include <cmath>
#include <limits>

namespace vesk {

std::int32_t round_saturated(double v) noexcept {
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

std::int32_t scale(double v, std::uint32_t dpi) noexcept {
    return round_saturated(v * static_cast<double>(effective_dpi(dpi)) / DESIGN_DPI);
}

}  // namespace vesk

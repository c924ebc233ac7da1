#include "platform_win/paint_rules/color.h"

#include <algorithm>
#include <cmath>

namespace vesk::paint {

Color blend(Color a, Color b, double t) noexcept {
    if (std::isnan(t)) t = 0.0;
    t = std::min(t, 1.0);
    Color out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double from = static_cast<double>((a >> shift) & 0xFFu);
        const double to = static_cast<double>((b >> shift) & 0xFFu);
        // A negative t extrapolates; clamping before the conversion keeps it defined.
        const double mixed = std::clamp(std::round(from + (to - from) * t), 0.0, 255.0);
        out |= static_cast<Color>(mixed) << shift;
    }
    return out;
}

}  // namespace vesk::paint

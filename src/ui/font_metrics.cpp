/*
 * Scales a design size into a font height that is never 0.
 */
#include "ui/font_metrics.h"

#include <algorithm>

#include "ui/scale.h"

namespace vesk::ui {

std::int32_t font_height(double size, std::uint32_t dpi) noexcept {
    return -std::max(scale(size, dpi), 1);
}

}  // namespace vesk::ui

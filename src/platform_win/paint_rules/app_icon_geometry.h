#pragma once
// Where the parts of the application icon go for a given rectangle. Free of Windows headers.

#include <array>
#include <cstdint>
#include <optional>

#include "core/geometry.h"
#include "ui/theme.h"

namespace vesk::paint {

using ui::Color;

// The icon's fixed colours, the same in both palettes.
inline constexpr Color APP_ICON_TOP = 0x5AB6FF;
inline constexpr Color APP_ICON_BOTTOM = 0x0A69FF;
inline constexpr Color APP_ICON_FALLBACK = 0x1B86FF;

// The pixel sizes of the images in the program's ICO file, in file order.
inline constexpr std::array<std::int32_t, 7> APP_ICON_FILE_SIZES = {16, 24, 32, 48, 64, 128, 256};

struct AppIconTile {
    Rect box;
    std::int32_t radius = 0;
    Color color = 0;
    friend constexpr bool operator==(const AppIconTile&, const AppIconTile&) = default;
};

struct AppIconGeometry {
    Rect square;              // the icon itself: side s, centred in the given rectangle
    Rect clip;                // the rounded-rectangle region, one pixel larger to the right and below
    std::int32_t radius = 0;  // corner radius; the region's corner ellipses are 2 × radius
    std::array<AppIconTile, 4> tiles;
};

// Nothing for an empty rectangle.
std::optional<AppIconGeometry> app_icon_geometry(const Rect& rect) noexcept;

}  // namespace vesk::paint

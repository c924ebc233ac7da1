#pragma once
// The folder and file icons and the button glyphs as lists of pixel shapes: what is drawn is decided here,
// free of Windows headers, and icons.cpp only hands the shapes to the primitives.

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "platform_win/paint_rules/paint_types.h"
#include "ui/buttons.h"
#include "ui/theme.h"

namespace vesk::paint {

using ui::ButtonId;
using ui::Color;

struct IconShape {
    enum class Kind : std::uint8_t { RoundedBox, Ellipse, Line, Polyline, Polygon };
    Kind kind = Kind::RoundedBox;
    Rect box;                   // RoundedBox, Ellipse
    std::int32_t radius = 0;    // RoundedBox
    std::vector<Point> points;  // Line (two), Polyline, Polygon
    FillSpec fill;              // RoundedBox, Ellipse, Polygon
    PenSpec pen;                // RoundedBox, Line, Polyline

    friend bool operator==(const IconShape&, const IconShape&) = default;
};

// Each returns nothing for a size of 0 or less; sizes 1 to 7 are drawn as 8.
std::vector<IconShape> folder_icon_shapes(std::int32_t ox, std::int32_t oy, std::int32_t s, Color body,
                                          Color tab);
std::vector<IconShape> file_icon_shapes(std::int32_t ox, std::int32_t oy, std::int32_t s, Color fill,
                                        Color outline);
// Nothing for an id outside the eight buttons.
std::vector<IconShape> glyph_shapes(ButtonId id, std::int32_t ox, std::int32_t oy, std::int32_t s,
                                    Color color);

}  // namespace vesk::paint

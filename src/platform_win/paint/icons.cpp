/*
 * Draws icons and glyphs from lists of simple shapes. Each public icon function hands a shape
 * builder to draw_built, which runs it and passes the list to draw_icon_shapes, where each shape
 * goes to the matching drawing primitive. The theme overloads only pick the colours.
 */
#include "platform_win/paint/icons.h"

#include <vector>

#include "platform_win/paint/primitives.h"

namespace vesk::paint {

using ui::Theme;

namespace {

// The builder is called inside the try block because its vector may fail to allocate, and an
// exception leaving this noexcept function would end the program.
template <class Build>
void draw_built(HDC dc, Build&& build) noexcept {
    if (!dc) return;
    try {
        // The vector stays alive until drawing ends, as draw_icon_shapes sees it only through a
        // span.
        const std::vector<IconShape> shapes = build();
        draw_icon_shapes(dc, shapes);
    } catch (...) {
        // Out of memory for the shape list: the icon is simply missing from this frame.
    }
}

}  // namespace

void draw_icon_shapes(HDC dc, std::span<const IconShape> shapes) noexcept {
    if (!dc) return;
    for (const IconShape& shape : shapes) {
        switch (shape.kind) {
            case IconShape::Kind::RoundedBox:
                // A box passes fill and pen on as they are, so it can have either one without the
                // other.
                round_rect(dc, shape.box, shape.radius, shape.fill, shape.pen);
                break;
            case IconShape::Kind::Ellipse:
                // An ellipse is drawn by its fill alone; its pen is ignored, and without a solid
                // fill nothing appears.
                if (shape.fill.kind == PaintKind::Solid) fill_ellipse(dc, shape.box, shape.fill.color);
                break;
            case IconShape::Kind::Line:
                // The count is checked before the points are indexed, so a line with any other
                // number of points is skipped.
                if (shape.points.size() == 2 && shape.pen.kind == PaintKind::Solid) {
                    const Point& a = shape.points[0];
                    const Point& b = shape.points[1];
                    draw_line(dc, a.x, a.y, b.x, b.y, shape.pen.color, shape.pen.width);
                }
                break;
            case IconShape::Kind::Polyline:
                if (shape.pen.kind == PaintKind::Solid)
                    draw_polyline(dc, shape.points, shape.pen.color, shape.pen.width);
                break;
            case IconShape::Kind::Polygon:
                // Polygons use only the fill, while lines and polylines use only the pen.
                if (shape.fill.kind == PaintKind::Solid) fill_polygon(dc, shape.points, shape.fill.color);
                break;
        }
    }
}

void draw_folder_icon(HDC dc, std::int32_t x, std::int32_t y, std::int32_t s, Color body,
                      Color tab) noexcept {
    draw_built(dc, [&] { return folder_icon_shapes(x, y, s, body, tab); });
}

void draw_folder_icon(HDC dc, std::int32_t x, std::int32_t y, std::int32_t s, const Theme& theme) noexcept {
    draw_folder_icon(dc, x, y, s, theme.folder_body, theme.folder_tab);
}

void draw_file_icon(HDC dc, std::int32_t x, std::int32_t y, std::int32_t s, Color fill,
                    Color outline) noexcept {
    draw_built(dc, [&] { return file_icon_shapes(x, y, s, fill, outline); });
}

void draw_file_icon(HDC dc, std::int32_t x, std::int32_t y, std::int32_t s, const Theme& theme) noexcept {
    draw_file_icon(dc, x, y, s, theme.file_fill, theme.file_outline);
}

void draw_glyph(HDC dc, ButtonId id, std::int32_t x, std::int32_t y, std::int32_t s, Color color) noexcept {
    draw_built(dc, [&] { return glyph_shapes(id, x, y, s, color); });
}

}  // namespace vesk::paint

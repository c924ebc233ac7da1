/*
 * Draws shapes and text on a DC by converting the program's rectangles, points, colours and UTF-8
 * strings to their GDI forms. The shape calls share one path: reject bad input, create or look up
 * the pen and brush, select them through guards, check the selection, then draw. Nothing is kept
 * between calls, so their order matters only for what covers what. The exception is clip_to, whose
 * effect stays in the DC until the caller restores it. Failures are silent: a shape or text is
 * left out, and a measurement returns 0.
 */
#include "platform_win/paint/primitives.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/unicode.h"
#include "platform_win/paint/gdi_handles.h"
#include "platform_win/paint_rules/color.h"

namespace vesk::paint {
namespace {

RECT to_win(const Rect& r) noexcept {
    return RECT{r.left, r.top, r.right, r.bottom};
}

// Allocates, so it can throw; the noexcept functions that use it call it inside a try block.
std::vector<POINT> to_win(std::span<const Point> points) {
    std::vector<POINT> out;
    out.reserve(points.size());
    for (const Point& p : points) out.push_back(POINT{p.x, p.y});
    return out;
}

unique_pen make_pen(Color color, std::int32_t width) noexcept {
    return unique_pen(CreatePen(PS_SOLID, std::max(width, std::int32_t{1}), to_colorref(color)));
}

unique_brush make_brush(Color color) noexcept {
    return unique_brush(CreateSolidBrush(to_colorref(color)));
}

int clamped_length(std::size_t size) noexcept {
    return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

// The selection guard of a brush (or pen) that is either created here or a stock object.
struct ChosenObject {
    // Stays empty for a stock object, which is not ours to delete. For a created one it must
    // outlive each use of the raw handle in object.
    unique_resource<gdi_traits<HGDIOBJ>> owned;
    HGDIOBJ object = nullptr;
};

// An unpainted interior still needs the null brush selected, or RoundRect would fill it with
// whatever brush the DC holds. A failed creation leaves object null, which round_rect tests for.
ChosenObject choose_brush(const FillSpec& fill) noexcept {
    ChosenObject out;
    if (fill.kind == PaintKind::Solid) {
        out.owned.reset(CreateSolidBrush(to_colorref(fill.color)));
        out.object = out.owned.get();
    } else {
        out.object = GetStockObject(NULL_BRUSH);
    }
    return out;
}

ChosenObject choose_pen(const PenSpec& pen) noexcept {
    ChosenObject out;
    if (pen.kind == PaintKind::Solid) {
        out.owned.reset(CreatePen(PS_SOLID, std::max(pen.width, std::int32_t{1}), to_colorref(pen.color)));
        out.object = out.owned.get();
    } else {
        out.object = GetStockObject(NULL_PEN);
    }
    return out;
}

}  // namespace

void fill_rect(HDC dc, const Rect& rect, Color color) noexcept {
    if (!dc || rect.empty()) return;
    const unique_brush brush = make_brush(color);
    if (!brush) return;
    const RECT r = to_win(rect);
    FillRect(dc, &r, brush.get());
}

void round_rect(HDC dc, const Rect& rect, std::int32_t radius, const FillSpec& fill,
                const PenSpec& pen) noexcept {
    if (!dc || rect.empty()) return;
    // Capped so that the corner ellipse, 2 × r, stays within an int.
    const std::int64_t half = std::min<std::int64_t>(std::min(rect.width(), rect.height()) / 2, INT_MAX / 2);
    // For a 100 × 20 rectangle half is 10, so a radius of 14 becomes 10 and the ends are fully
    // round. A negative radius becomes 0, giving square corners.
    const auto r = static_cast<int>(std::clamp<std::int64_t>(radius, 0, half));
    const ChosenObject brush = choose_brush(fill);
    const ChosenObject line = choose_pen(pen);
    if (!brush.object || !line.object) return;
    // The guards are declared after the objects and so destroyed before them. That puts the old
    // brush and pen back first; GDI does not delete an object that is still selected into a DC.
    const select_guard keep_brush(dc, brush.object);
    const select_guard keep_pen(dc, line.object);
    // Without this test a failed selection would draw with the DC's own brush or pen.
    if (!keep_brush.selected() || !keep_pen.selected()) return;
    RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, 2 * r, 2 * r);
}

void draw_line(HDC dc, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, Color color,
               std::int32_t width) noexcept {
    if (!dc) return;
    const unique_pen pen = make_pen(color, width);
    if (!pen) return;
    const select_guard keep_pen(dc, pen.get());
    if (!keep_pen.selected()) return;
    // LineTo starts at the DC's current position and moves it, so the old position is kept here
    // and put back after the line.
    POINT previous{};
    if (!MoveToEx(dc, x1, y1, &previous)) return;
    LineTo(dc, x2, y2);
    MoveToEx(dc, previous.x, previous.y, nullptr);
}

void draw_polyline(HDC dc, std::span<const Point> points, Color color, std::int32_t width) noexcept {
    // GDI takes the point count as an int, hence the upper limit.
    if (!dc || points.size() < 2 || points.size() > INT_MAX) return;
    const unique_pen pen = make_pen(color, width);
    if (!pen) return;
    const select_guard keep_pen(dc, pen.get());
    if (!keep_pen.selected()) return;
    try {
        const std::vector<POINT> pts = to_win(points);
        Polyline(dc, pts.data(), static_cast<int>(pts.size()));
    } catch (...) {
        // Out of memory for the point copy: the line is simply not drawn.
    }
}

void fill_polygon(HDC dc, std::span<const Point> points, Color color) noexcept {
    if (!dc || points.size() < 3 || points.size() > INT_MAX) return;
    const unique_brush brush = make_brush(color);
    HGDIOBJ no_pen = GetStockObject(NULL_PEN);
    if (!brush || !no_pen) return;
    const select_guard keep_brush(dc, brush.get());
    // Polygon outlines with the selected pen, so the null pen is what keeps the edge unpainted. It
    // also closes the shape from the last point to the first, so callers need not repeat a point.
    const select_guard keep_pen(dc, no_pen);
    if (!keep_brush.selected() || !keep_pen.selected()) return;
    try {
        const std::vector<POINT> pts = to_win(points);
        Polygon(dc, pts.data(), static_cast<int>(pts.size()));
    } catch (...) {
        // Out of memory for the point copy: nothing drawn.
    }
}

void fill_ellipse(HDC dc, const Rect& rect, Color color) noexcept {
    if (!dc || rect.empty()) return;
    const unique_brush brush = make_brush(color);
    HGDIOBJ no_pen = GetStockObject(NULL_PEN);
    if (!brush || !no_pen) return;
    const select_guard keep_brush(dc, brush.get());
    const select_guard keep_pen(dc, no_pen);
    if (!keep_brush.selected() || !keep_pen.selected()) return;
    Ellipse(dc, rect.left, rect.top, rect.right, rect.bottom);
}

void draw_text(HDC dc, std::string_view text, const Rect& rect, HFONT font, Color color,
               UINT flags) noexcept {
    if (!dc || text.empty() || rect.empty()) return;
    try {
        const std::wstring wide = utf8_to_utf16<wchar_t>(text);
        RECT r = to_win(rect);
        // A null font selects nothing, so the text draws in the DC's current font.
        const select_guard keep_font(dc, font);
        const COLORREF old_color = SetTextColor(dc, to_colorref(color));
        // Leaves the row highlight or card visible between the letters instead of filling the
        // text's background.
        const int old_mode = SetBkMode(dc, TRANSPARENT);
        // The string is a temporary copy, so letting GDI write the ellipsis into it would only overrun it.
        DrawTextW(dc, wide.c_str(), clamped_length(wide.size()), &r, flags & ~UINT{DT_MODIFYSTRING});
        // 0 and CLR_INVALID are the failure results of the two setters; in that case there is no
        // old value to put back.
        if (old_mode != 0) SetBkMode(dc, old_mode);
        if (old_color != CLR_INVALID) SetTextColor(dc, old_color);
    } catch (...) {
        // Out of memory converting the text: nothing drawn.
    }
}

std::int32_t text_width(HDC dc, std::string_view text, HFONT font) noexcept {
    if (!dc || text.empty()) return 0;
    try {
        const std::wstring wide = utf8_to_utf16<wchar_t>(text);
        const select_guard keep_font(dc, font);
        SIZE size{};
        // Measures one unwrapped line without any ellipsis, so the result can exceed the cell the
        // text is later drawn in.
        if (!GetTextExtentPoint32W(dc, wide.c_str(), clamped_length(wide.size()), &size)) return 0;
        return std::max<std::int32_t>(size.cx, 0);
    } catch (...) {
        return 0;
    }
}

std::int32_t text_line_height(HDC dc, HFONT font) noexcept {
    if (!dc) return 0;
    const select_guard keep_font(dc, font);
    TEXTMETRICW metrics{};
    if (!GetTextMetricsW(dc, &metrics)) return 0;
    // The height covers ascent and descent but not the external leading a font suggests between
    // lines.
    return std::max<std::int32_t>(metrics.tmHeight, 0);
}

void clip_to(HDC dc, const Rect& rect) noexcept {
    if (!dc) return;
    // IntersectClipRect orders an inverted rectangle's corners, which would clip to the wrong area.
    if (rect.empty()) {
        // A rectangle of zero size leaves an empty clip region, so later drawing shows nothing.
        IntersectClipRect(dc, rect.left, rect.top, rect.left, rect.top);
        return;
    }
    // This can narrow the clip but not widen it, so callers save the DC first, as the panes do
    // with saved_dc.
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
}

}  // namespace vesk::paint

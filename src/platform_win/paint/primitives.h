#pragma once
// Stateless GDI drawing calls. Each creates the objects it needs, draws, puts back whatever it displaced
// in the DC and deletes what it created, so no pen, brush, font, text colour or background mode is left
// behind. A null DC, an empty shape or an object GDI cannot create draws nothing.

#include <windows.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "core/geometry.h"
#include "platform_win/paint_rules/paint_types.h"
#include "ui/theme.h"

namespace vesk::paint {

void fill_rect(HDC dc, const Rect& rect, Color color) noexcept;

// RoundRect with corner ellipses of 2 × radius, the radius clamped to half the smaller side; a null fill or
// pen leaves the interior or the outline unpainted.
void round_rect(HDC dc, const Rect& rect, std::int32_t radius, const FillSpec& fill,
                const PenSpec& pen) noexcept;

// The end point is not painted, as with LineTo.
void draw_line(HDC dc, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, Color color,
               std::int32_t width) noexcept;

// An open line through the points (nothing for fewer than 2).
void draw_polyline(HDC dc, std::span<const Point> points, Color color, std::int32_t width) noexcept;

// A filled polygon without outline (nothing for fewer than 3 points).
void fill_polygon(HDC dc, std::span<const Point> points, Color color) noexcept;

// A filled ellipse without outline inside the rectangle.
void fill_ellipse(HDC dc, const Rect& rect, Color color) noexcept;

// DrawTextW of the UTF-8 text in a transparent background mode. Empty text leaves the DC untouched.
void draw_text(HDC dc, std::string_view text, const Rect& rect, HFONT font, Color color, UINT flags) noexcept;

// The width of the text in the font in pixels; 0 for empty text or a null DC.
std::int32_t text_width(HDC dc, std::string_view text, HFONT font) noexcept;

// Narrows the clip region to the rectangle; an empty rectangle clips everything away.
void clip_to(HDC dc, const Rect& rect) noexcept;

}  // namespace vesk::paint

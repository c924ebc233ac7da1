#include "platform_win/paint/app_icon.h"

#include "platform_win/paint/gdi_handles.h"
#include "platform_win/paint/primitives.h"
#include "platform_win/paint_rules/app_icon_geometry.h"

namespace vesk::paint {
namespace {

TRIVERTEX vertex(std::int32_t x, std::int32_t y, Color c) noexcept {
    TRIVERTEX v{};
    v.x = x;
    v.y = y;
    v.Red = static_cast<COLOR16>(((c >> 16) & 0xFFu) << 8);
    v.Green = static_cast<COLOR16>(((c >> 8) & 0xFFu) << 8);
    v.Blue = static_cast<COLOR16>((c & 0xFFu) << 8);
    v.Alpha = 0;
    return v;
}

// The gradient clipped to the rounded square; false when the clip could not be set up.
bool draw_background(HDC dc, const AppIconGeometry& g) noexcept {
    const unique_region region(
        CreateRoundRectRgn(g.clip.left, g.clip.top, g.clip.right, g.clip.bottom, 2 * g.radius, 2 * g.radius));
    if (!region) return false;
    // The saved state brings back the caller's clip region; the region itself is ours to delete.
    const saved_dc saved(dc);
    if (!saved.saved()) return false;
    const bool clipped = ExtSelectClipRgn(dc, region.get(), RGN_AND) != ERROR;
    if (clipped) {
        TRIVERTEX vertices[2] = {vertex(g.square.left, g.square.top, APP_ICON_TOP),
                                 vertex(g.square.right, g.square.bottom, APP_ICON_BOTTOM)};
        GRADIENT_RECT mesh{0, 1};
        GradientFill(dc, vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
    }
    return clipped;
}

}  // namespace

void draw_app_icon(HDC dc, const Rect& rect) noexcept {
    if (!dc) return;
    const auto geometry = app_icon_geometry(rect);
    if (!geometry) return;
    const AppIconGeometry& g = *geometry;
    if (!draw_background(dc, g)) round_rect(dc, g.square, g.radius, solid_fill(APP_ICON_FALLBACK), NO_PEN);
    for (const AppIconTile& tile : g.tiles)
        round_rect(dc, tile.box, tile.radius, solid_fill(tile.color), NO_PEN);
}

}  // namespace vesk::paint

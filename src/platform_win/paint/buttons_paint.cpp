/*
 * Paints one command button in two stages: colours are chosen from its state and the rounded box
 * is drawn, then glyph and label are laid over it as one centred group. The label's measured width
 * decides where the glyph starts, and the label's left edge follows from the glyph.
 */
#include "platform_win/paint/buttons_paint.h"

#include "platform_win/paint/frame_parts.h"
#include "platform_win/paint/icons.h"
#include "platform_win/paint/paint_geometry.h"
#include "platform_win/paint/primitives.h"
#include "ui/scale.h"

namespace vesk::paint {

using ui::PaintModel;
using ui::scale;
using ui::Theme;

void draw_button(HDC dc, const PaintModel& model, ButtonId id, std::string_view label, const Rect& rect,
                 bool enabled, bool hovered, bool primary) noexcept {
    if (!dc || rect.empty()) return;
    const Theme& t = model.theme;
    const std::uint32_t dpi = model.dpi;
    hovered = hovered && enabled;

    // The disabled colours are the starting point, so a disabled button looks the same whether or
    // not it is primary.
    Color fill = t.button_disabled, content = t.button_disabled_text;
    PenSpec outline = solid_pen(t.button_disabled_border, 1);
    if (enabled && primary) {
        fill = hovered ? t.accent_hover : t.accent;
        content = t.accent_text;
        outline = NO_PEN;
    } else if (enabled) {
        fill = hovered ? t.button_hover : t.button;
        content = t.text;
        outline = solid_pen(t.button_border, 1);
    }
    round_rect(dc, rect, scale(8, dpi), solid_fill(fill), outline);

    const HFONT font = font_of(model, &Fonts::body_strong);
    const std::int32_t glyph = scale(16, dpi);
    const std::int32_t gap = scale(7, dpi);
    // Glyph 16, gap 7 and a 50-pixel label make 73 pixels to centre.
    const std::int64_t content_width = std::int64_t{glyph} + gap + text_width(dc, label, font);
    const std::int32_t x = button_content_left(rect, content_width, dpi);
    draw_glyph(dc, id, x, static_cast<std::int32_t>(rect.top + (rect.height() - glyph) / 2), glyph, content);
    // In a button too narrow for its glyph the label would start beyond the right edge; the max
    // below then gives it zero width instead of a negative one.
    const std::int64_t text_left = std::int64_t{x} + glyph + gap;
    draw_text(dc, label,
              ordered_rect(text_left, rect.top, std::max<std::int64_t>(text_left, rect.right - scale(4, dpi)),
                           rect.bottom),
              font, content, TEXT_LEFT_ELLIPSIS);
}

}  // namespace vesk::paint

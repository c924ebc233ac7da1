/*
 * Measures the tooltip's lines, sizes a box around them, has it placed near the pointer within the
 * client area and draws the lines from top to bottom. Measuring and drawing use the same font, so
 * the box fits its text.
 */
#include "platform_win/paint/tooltip_paint.h"

#include <algorithm>

#include "platform_win/paint/frame_parts.h"
#include "platform_win/paint/paint_geometry.h"
#include "platform_win/paint/primitives.h"
#include "ui/scale.h"
#include "ui/tooltip.h"

namespace vesk::paint {

using ui::FontRole;
using ui::scale;

namespace {

// Gives a pointer to a member, which font_of resolves against the model's fonts. A role without a
// case of its own gets the body font.
unique_font Fonts::*font_member(FontRole role) noexcept {
    switch (role) {
        case FontRole::BodyStrong:
            return &Fonts::body_strong;
        case FontRole::Small:
            return &Fonts::small;
        default:
            return &Fonts::body;
    }
}

}  // namespace

void paint_tooltip(HDC dc, const ui::PaintModel& model) noexcept {
    if (!dc || !model.tooltip || model.tooltip->lines.empty()) return;
    const ui::Tooltip& tip = *model.tooltip;
    const std::uint32_t dpi = model.dpi;
    try {
        // A row's name that fits is read in the row itself.
        if (tip.name_width &&
            text_width(dc, tip.clipped_name, font_of(model, font_member(tip.name_font))) <= *tip.name_width)
            return;
        const HFONT font = font_of(model, &Fonts::small);
        const std::int32_t pad = scale(8, dpi);
        // Every line has the same height, never under 16 scaled units, so the box height is a
        // plain product.
        const std::int32_t line = std::max(text_line_height(dc, font), scale(16, dpi));
        std::int64_t widest = 0;
        for (const std::string& text : tip.lines)
            widest = std::max<std::int64_t>(widest, text_width(dc, text, font));
        const Rect client{0, 0, std::max(model.width, 1), std::max(model.height, 1)};
        // With a widest line of 300 and a pad of 8, the box wants 300 + 16 + 8 = 324; a client 400
        // wide caps it at 300, and the longer lines are then shortened.
        const std::int64_t width =
            std::min<std::int64_t>(widest + 2 * pad + scale(8, dpi), client.width() * 3 / 4);
        const std::int64_t height = static_cast<std::int64_t>(tip.lines.size()) * line + 2 * pad;
        const Rect box = ui::tooltip_rect(tip.x, tip.y, width, height, client, dpi);
        round_rect(dc, box, scale(4, dpi), solid_fill(model.theme.card), solid_pen(model.theme.border, 1));
        std::int64_t top = std::int64_t{box.top} + pad;
        for (std::size_t i = 0; i < tip.lines.size(); ++i, top += line) {
            // Only the last of three or more lines is cut as a path, in its middle; with two lines
            // both are cut at the end.
            const bool path = i + 1 == tip.lines.size() && tip.lines.size() > 2;
            draw_text(
                dc, tip.lines[i],
                ordered_rect(std::int64_t{box.left} + pad, top, std::int64_t{box.right} - pad, top + line),
                font, i == 0 ? model.theme.text : model.theme.text_secondary,
                path ? TEXT_LEFT | DT_PATH_ELLIPSIS : TEXT_LEFT_ELLIPSIS);
        }
    } catch (...) {
        // Out of memory for a line: no tooltip in this frame.
    }
}

}  // namespace vesk::paint

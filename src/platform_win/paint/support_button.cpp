// The heart in the top-right corner of every view.
#include "platform_win/paint/frame_parts.h"
#include "platform_win/paint/icons.h"
#include "platform_win/paint/primitives.h"
#include "ui/scale.h"

namespace vesk::paint {

using ui::HitTarget;
using ui::Layout;
using ui::PaintModel;
using ui::scale;

void paint_support_button(HDC dc, const PaintModel& model, const Layout& layout) {
    const Rect& r = layout.support;
    if (r.empty()) return;
    // The hover fill must come before the heart, which it would otherwise cover.
    if (model.hover == HitTarget::button(ButtonId::Support)) {
        round_rect(dc, r, scale(8, model.dpi), solid_fill(model.theme.support_hover), NO_PEN);
    }
    // The glyph is centred by halving what is left over: in a button 32 pixels wide, a side of 16
    // leaves 8 on the left.
    const std::int32_t s = scale(16, model.dpi);
    draw_glyph(dc, ButtonId::Support, static_cast<std::int32_t>(r.left + (r.width() - s) / 2),
               static_cast<std::int32_t>(r.top + (r.height() - s) / 2), s, model.theme.heart);
}

}  // namespace vesk::paint

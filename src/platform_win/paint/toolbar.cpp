// The toolbar band of the Results view: icon, product name and the command buttons.
#include "platform_win/paint/app_icon.h"
#include "platform_win/paint/buttons_paint.h"
#include "platform_win/paint/frame_parts.h"
#include "platform_win/paint/primitives.h"
#include "ui/scale.h"

namespace vesk::paint {

using ui::ButtonRect;
using ui::HitTarget;
using ui::Layout;
using ui::PaintModel;
using ui::scale;
using ui::Theme;

// The separator and the buttons do not depend on the header rectangle: they are drawn from their
// own places in the layout even when the band is empty.
void paint_toolbar(HDC dc, const PaintModel& model, const Layout& layout) {
    const Theme& t = model.theme;
    const Rect& header = layout.header;
    const std::uint32_t dpi = model.dpi;
    if (!header.empty()) {
        fill_rect(dc, header, t.background);
        // The bottom edge of a rectangle lies just outside it, so one less keeps the line within
        // the band.
        draw_line(dc, header.left, header.bottom - 1, header.right, header.bottom - 1, t.border, 1);
        const std::int32_t side = scale(24, dpi);
        const std::int32_t x = header.left + scale(14, dpi);
        // Centres the icon: a band 48 pixels high and a side of 24 leave 12 above it.
        const auto y = static_cast<std::int32_t>(header.top + (header.height() - side) / 2);
        draw_app_icon(dc, Rect{x, y, x + side, y + side});
        draw_text(dc, "Vesk",
                  Rect{x + side + scale(8, dpi), header.top, x + side + scale(64, dpi), header.bottom},
                  font_of(model, &Fonts::title), t.text, TEXT_LEFT);
    }
    fill_rect(dc, layout.header_separator, t.border);
    // Enabled and hover states are looked up by the button's id, so the order of the buttons does
    // not matter.
    for (const ButtonRect& b : layout.header_buttons) {
        draw_button(dc, model, b.id, button_label(b.id), b.rect, model.is_enabled(b.id),
                    model.hover == HitTarget::button(b.id), false);
    }
}

}  // namespace vesk::paint

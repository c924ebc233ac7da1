/*
 * Draws a warning badge over a folder icon and a focus ring around a pane's card. Both take their
 * colours from the theme, and the badge derives its proportions from the icon's side alone.
 */
#include "platform_win/paint/unreadable_mark.h"

#include <algorithm>

#include "platform_win/paint/paint_geometry.h"
#include "platform_win/paint/primitives.h"
#include "ui/scale.h"

namespace vesk::paint {

using ui::scale;

void draw_unreadable_mark(HDC dc, std::int32_t x, std::int32_t y, std::int32_t s,
                          const ui::Theme& theme) noexcept {
    // For a side of 16 the badge is 10 across and starts at x + 8, so it ends 2 pixels beyond the
    // icon.
    const std::int32_t d = std::max(s * 5 / 8, 5);
    const std::int32_t left = x + s - d + std::max(s / 8, 1), top = y + s - d + std::max(s / 8, 1);
    const std::int32_t ring = std::max(s / 16, 1);
    // A ring of the row's background keeps the badge apart from the folder behind it.
    fill_ellipse(dc, Rect{left - ring, top - ring, left + d + ring, top + d + ring}, theme.card);
    fill_ellipse(dc, Rect{left, top, left + d, top + d}, theme.notice_text);
    // The stem and the dot share one width and left edge. With d at 10, the stem runs from 2 to 6
    // and the dot from 7 to 8.
    const std::int32_t bar = std::max(d / 6, 1), bar_left = left + (d - bar) / 2;
    fill_rect(dc, Rect{bar_left, top + d / 5, bar_left + bar, top + d * 3 / 5}, theme.card);
    fill_rect(dc, Rect{bar_left, top + d * 7 / 10, bar_left + bar, top + d * 7 / 10 + bar}, theme.card);
}

void paint_focus_ring(HDC dc, const ui::PaintModel& model, const ui::Layout& layout) noexcept {
    if (!dc || !model.window_focused || model.mode != ui::ViewMode::Results || !model.tree) return;
    const Rect& card = model.list_has_focus ? layout.list_card : layout.tree_card;
    if (card.empty()) return;
    // Without a fill the card's contents stay visible inside the ring.
    round_rect(dc, card, scale(10, model.dpi), NO_FILL,
               solid_pen(model.theme.accent, std::max(scale(2, model.dpi), 1)));
}

}  // namespace vesk::paint

/*
 * Paints a scrollbar as a filled track with a thumb over it. One routine takes plain numbers and
 * colours; the other derives them from a pane's visible rows and the pointer state in the model.
 * Both stop before drawing when there is no thumb.
 */
#include "platform_win/paint/scrollbar.h"

#include "platform_win/paint/paint_geometry.h"
#include "platform_win/paint/primitives.h"

namespace vesk::paint {

void draw_scrollbar(HDC dc, const Rect& track, std::int64_t content, std::int64_t view, std::int64_t scroll,
                    Color track_color, Color thumb_color, std::uint32_t dpi) noexcept {
    const std::optional<Rect> thumb = scrollbar_thumb(track, content, view, scroll, dpi);
    if (!thumb) return;
    // Half the width rounds the ends fully: a track 6 pixels wide gets a radius of 3.
    const auto radius = static_cast<std::int32_t>(track.width() / 2);
    round_rect(dc, track, radius, solid_fill(track_color), NO_PEN);
    round_rect(dc, *thumb, radius, solid_fill(thumb_color), NO_PEN);
}

void paint_pane_scrollbar(HDC dc, const ui::PaintModel& model, const ui::Layout& layout, ui::ScrollPane pane,
                          const ui::VisibleRows& shown) noexcept {
    const ui::GripKind kind =
        pane == ui::ScrollPane::Tree ? ui::GripKind::TreeScrollbar : ui::GripKind::ListScrollbar;
    const bool pressed = model.pane_drag.pressed.kind == kind;
    // A held thumb counts as hovered wherever the pointer goes, so the bar stays wide during a
    // drag. While another grip is pressed, hovering has no effect here.
    const bool hovered =
        pressed || (model.pane_drag.pressed.kind == ui::GripKind::None && model.pane_drag.hover.kind == kind);
    const ui::ScrollbarLook look = ui::scrollbar_look(model.theme, hovered, pressed);
    // The thumb sits where it would in the thin track, only wider, so it does not jump under the pointer.
    const Rect thin = ui::scrollbar_track(layout, pane, false);
    const Rect track = ui::scrollbar_track(layout, pane, hovered);
    const std::optional<Rect> thumb =
        ui::scrollbar_thumb(thin, shown.content, shown.rect.height(), shown.scroll, model.dpi);
    if (!thumb || track.empty()) return;
    const auto radius = static_cast<std::int32_t>(track.width() / 2);
    round_rect(dc, track, radius, solid_fill(look.track), NO_PEN);
    round_rect(dc, Rect{track.left, thumb->top, track.right, thumb->bottom}, radius, solid_fill(look.thumb),
               NO_PEN);
}

}  // namespace vesk::paint

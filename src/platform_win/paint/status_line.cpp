// The status line along the bottom of every view: the message on the left, the folder in view on the right.
#include <string_view>

#include "platform_win/paint/frame_parts.h"
#include "platform_win/paint/paint_geometry.h"
#include "platform_win/paint/primitives.h"
#include "ui/notice.h"
#include "ui/scale.h"

namespace vesk::paint {

using ui::Layout;
using ui::PaintModel;
using ui::scale;
using ui::ViewMode;

void paint_status_line(HDC dc, const PaintModel& model, const Layout& layout) {
    const Rect& r = layout.status;
    if (r.empty()) return;
    const std::uint32_t dpi = model.dpi;
    const HFONT font = font_of(model, &Fonts::small);
    const std::int64_t split = status_split(r);
    const Rect message = ordered_rect(std::int64_t{r.left} + scale(14, dpi), r.top, split, r.bottom);
    // On the welcome screen the message is the notice, whose path gives way before its reason does. The
    // fitted line is drawn without DrawText's own ellipsis, which can cut a line that fits by a pixel
    // or two (see paint_notice); its overhang falls into the gap before the path.
    if (model.mode == ViewMode::Idle && model.notice) {
        const auto measure = [&](std::string_view s) { return text_width(dc, s, font); };
        draw_text(dc, fit_notice(*model.notice, message.width(), 1, measure).front(),
                  ordered_rect(message.left, message.top, split + scale(8, dpi), message.bottom), font,
                  model.theme.text_secondary, TEXT_LEFT);
    } else {
        // The count of unreadable folders in it opens their list: it looks like a link under the mouse.
        const bool link = model.hover.kind == ui::HitKind::UnreadableCount;
        draw_text(dc, model.status, message, font, link ? model.theme.accent : model.theme.text_secondary,
                  TEXT_LEFT_ELLIPSIS);
    }
    std::int64_t path_left = split + scale(8, dpi);
    if (!model.selection_status.empty()) {
        // The selected item first, in at most half the room, then the folder in view in what is left.
        const std::int64_t right = std::int64_t{r.right} - scale(14, dpi);
        const std::int64_t room = std::max<std::int64_t>(0, right - path_left);
        // A few pixels past the measured width: DrawText's ellipsis cuts a line that fits exactly.
        const std::int64_t width = std::min<std::int64_t>(
            std::int64_t{text_width(dc, model.selection_status, font)} + scale(4, dpi), room / 2);
        draw_text(dc, model.selection_status, ordered_rect(path_left, r.top, path_left + width, r.bottom),
                  font, model.theme.text_secondary, TEXT_LEFT_ELLIPSIS);
        path_left += width + scale(16, dpi);
    }
    draw_text(
        dc, model.folder_path,
        ordered_rect(path_left, r.top, std::max<std::int64_t>(path_left, r.right - scale(14, dpi)), r.bottom),
        font, model.theme.text_tertiary, TEXT_RIGHT | DT_PATH_ELLIPSIS);
}

}  // namespace vesk::paint

#include "platform_win/paint/frame.h"

#include <algorithm>

#include "platform_win/paint/frame_parts.h"
#include "platform_win/paint/panes.h"
#include "platform_win/paint/primitives.h"
#include "platform_win/paint/tooltip_paint.h"
#include "platform_win/paint/treemap_paint.h"
#include "platform_win/paint/unreadable_mark.h"
#include "platform_win/paint/views_paint.h"

namespace vesk::paint {

using ui::Layout;
using ui::PaintModel;
using ui::ViewMode;

void paint_frame(HDC dc, const PaintModel& model, const Layout& layout) noexcept {
    if (!dc) return;
    fill_rect(dc, Rect{0, 0, std::max(model.width, 0), std::max(model.height, 0)}, model.theme.background);
    try {
        if (model.mode == ViewMode::Scanning) {
            paint_progress(dc, model, layout);
        } else if (model.mode == ViewMode::Results && model.tree) {
            paint_toolbar(dc, model, layout);
            paint_rescan_progress(dc, model, layout);
            paint_tree_pane(dc, model, layout);
            paint_list_pane(dc, model, layout);
            paint_treemap(dc, model, layout);
            paint_views_bar(dc, model, layout);  // over the treemap's heading when the toolbar is narrow
            paint_focus_ring(dc, model, layout);
        } else {
            paint_welcome(dc, model, layout);
        }
        paint_support_button(dc, model, layout);
        paint_status_line(dc, model, layout);
        paint_tooltip(dc, model);
    } catch (...) {
        // Only the texts of a frame allocate; out of memory leaves this frame unfinished, the next one
        // is painted in full.
    }
}

}  // namespace vesk::paint

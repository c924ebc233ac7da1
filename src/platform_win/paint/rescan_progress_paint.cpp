// The toolbar's progress of a rescan, painted while the results it will replace stay on screen.
#include "platform_win/paint/frame_parts.h"
#include "platform_win/paint/paint_geometry.h"
#include "platform_win/paint/primitives.h"
#include "ui/rescan_progress.h"

namespace vesk::paint {

using ui::Layout;
using ui::PaintModel;
using ui::rescan_progress_place;
using ui::rescan_progress_text;
using ui::RescanProgressPlace;

// Only a model that is rescanning gets this far, and an empty text rectangle means the layout
// found no room, so the bar is dropped along with the text.
void paint_rescan_progress(HDC dc, const PaintModel& model, const Layout& layout) {
    if (!model.rescanning) return;
    const RescanProgressPlace place = rescan_progress_place(layout, model.views_layout);
    if (place.text.empty()) return;
    const ui::Theme& t = model.theme;
    // The segment is worked out from the elapsed time, so it shows activity and not a share done.
    // Without a segment the track is skipped too, while the text below is still drawn.
    if (const auto segment = activity_segment(place.bar, model.scan_elapsed_ms, model.dpi)) {
        // The track goes down first because the segment is painted over it.
        round_rect(dc, place.bar, activity_track_radius(place.bar), solid_fill(t.progress_track),
                   solid_pen(t.border, 1));
        round_rect(dc, segment->rect, segment->radius, solid_fill(t.accent), NO_PEN);
    }
    draw_text(
        dc,
        rescan_progress_text(model.scan_files, model.scan_folders, model.scan_bytes, model.scan_elapsed_ms),
        place.text, font_of(model, &Fonts::small), t.text_secondary, TEXT_LEFT_ELLIPSIS);
}

}  // namespace vesk::paint

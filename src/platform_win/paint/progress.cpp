// The progress screen of the Scanning view, with its activity bar.
#include "core/format.h"
#include "platform_win/paint/app_icon.h"
#include "platform_win/paint/buttons_paint.h"
#include "platform_win/paint/frame_parts.h"
#include "platform_win/paint/paint_geometry.h"
#include "platform_win/paint/primitives.h"
#include "ui/rescan_progress.h"

namespace vesk::paint {

using ui::button_label;
using ui::ButtonId;
using ui::HitTarget;
using ui::Layout;
using ui::PaintModel;
using ui::Theme;

namespace {

void paint_activity_bar(HDC dc, const PaintModel& model, const Rect& bar) {
    // The position follows from the elapsed time alone, with no state kept between frames: with a
    // period of 1700 ms, 2000 ms shows the same place as 300 ms.
    const std::optional<ActivitySegment> segment = activity_segment(bar, model.scan_elapsed_ms, model.dpi);
    // An empty bar yields no segment, and then the track is left out as well.
    if (!segment) return;
    round_rect(dc, bar, activity_track_radius(bar), solid_fill(model.theme.progress_track),
               solid_pen(model.theme.border, 1));
    // Goes on top of the track, whose fill would otherwise hide it.
    round_rect(dc, segment->rect, segment->radius, solid_fill(model.theme.accent), NO_PEN);
}

}  // namespace

// Places each part in its own layout rectangle. Unlike the panes it has no catch and is not
// noexcept, so a failed allocation while a text is being built reaches the caller.
void paint_progress(HDC dc, const PaintModel& model, const Layout& layout) {
    const Theme& t = model.theme;
    draw_app_icon(dc, layout.scan_icon);
    draw_text(dc, scanning_headline(model.stopping), layout.scan_title, font_of(model, &Fonts::title), t.text,
              TEXT_CENTRED);
    // The folder being read, once the scan has said, so that a long scan visibly moves.
    draw_text(dc, model.scan_folder.empty() ? model.scan_path : model.scan_folder, layout.scan_path,
              font_of(model, &Fonts::small), t.text_secondary, TEXT_CENTRED | DT_PATH_ELLIPSIS);
    draw_text(dc, scanning_counts_text(model.scan_files, model.scan_folders), layout.scan_counts,
              font_of(model, &Fonts::title), t.text, TEXT_CENTRED);
    draw_text(dc, ui::scan_detail_text(model.scan_bytes, model.scan_elapsed_ms), layout.scan_detail,
              font_of(model, &Fonts::small), t.text_tertiary, TEXT_CENTRED);
    paint_activity_bar(dc, model, layout.scan_progress);
    // The enabled and hover states are read from the model for this frame, so the button changes
    // when the screen is painted again.
    draw_button(dc, model, ButtonId::Stop, button_label(ButtonId::Stop), layout.scan_stop,
                model.is_enabled(ButtonId::Stop), model.hover == HitTarget::button(ButtonId::Stop), false);
}

}  // namespace vesk::paint

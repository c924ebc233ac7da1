// The drives and recent folders below the welcome screen's buttons.
#include <algorithm>
#include <string>

#include "platform_win/paint/frame_parts.h"
#include "platform_win/paint/icons.h"
#include "platform_win/paint/paint_geometry.h"
#include "platform_win/paint/primitives.h"
#include "platform_win/paint_rules/color.h"
#include "ui/app_state.h"
#include "ui/drives.h"
#include "ui/remembered.h"
#include "ui/scale.h"

namespace vesk::paint {

using ui::DriveInfo;
using ui::DriveKind;
using ui::HitTarget;
using ui::Layout;
using ui::PaintModel;
using ui::scale;
using ui::Theme;
using ui::WelcomeEntryKind;
using ui::WelcomeEntryRect;

namespace {

constexpr char DRIVES_HEADING[] = "Drives";
constexpr char RECENT_HEADING[] = "Recent folders";

// A drive: a flat box with a light; a network drive stands on a line, a removable one is shorter.
void draw_drive_icon(HDC dc, const Rect& box, DriveKind kind, const Theme& t, std::uint32_t dpi) {
    // The body takes three fifths of the box height, or half for a removable drive, and is centred
    // in it. With a height of 24 that gives 14 pixels starting 5 below the top, or 12 pixels
    // starting 6 below.
    const std::int32_t h = static_cast<std::int32_t>(box.height());
    const std::int32_t body_h = kind == DriveKind::Removable ? h / 2 : h * 3 / 5;
    const Rect body{box.left, box.top + (h - body_h) / 2, box.right, box.top + (h - body_h) / 2 + body_h};
    round_rect(dc, body, scale(3, dpi), solid_fill(t.folder_body),
               solid_pen(blend(t.folder_body, t.text, 0.4), 1));
    // The lamp keeps at least 2 pixels however low the DPI. It is inset from the body's right edge
    // and centred on the body's height, not the box's, so it moves with the body when that is
    // shorter.
    const std::int32_t light = std::max(scale(3, dpi), 2);
    const std::int32_t lx = body.right - scale(4, dpi) - light, ly = (body.top + body.bottom - light) / 2;
    fill_ellipse(dc, Rect{lx, ly, lx + light, ly + light}, t.accent);
    // A stem runs from the body to the foot of the box, and the base line lies on the last pixel
    // row inside it, hence bottom - 1.
    if (kind == DriveKind::Network) {
        const std::int32_t cx = (box.left + box.right) / 2;
        draw_line(dc, cx, body.bottom, cx, box.bottom, t.text_secondary, 1);
        draw_line(dc, box.left, box.bottom - 1, box.right, box.bottom - 1, t.text_secondary, 1);
    }
}

// The row is laid out from both ends: the icon from the left, the space text and then the bar from
// the right. The title gets what remains between them, so a change to one width moves its
// neighbours.
void paint_drive(HDC dc, const PaintModel& model, const WelcomeEntryRect& e, const DriveInfo& drive,
                 bool hover) {
    const Theme& t = model.theme;
    const std::uint32_t dpi = model.dpi;
    const Rect& r = e.rect;
    // The hover fill goes down first, since everything painted later has to lie on top of it.
    if (hover) round_rect(dc, r, scale(6, dpi), solid_fill(t.row_hover), NO_PEN);
    const std::int32_t pad = scale(10, dpi), icon = scale(24, dpi);
    const Rect icon_box{r.left + pad, r.top + (static_cast<std::int32_t>(r.height()) - icon) / 2,
                        r.left + pad + icon,
                        r.top + (static_cast<std::int32_t>(r.height()) - icon) / 2 + icon};
    draw_drive_icon(dc, icon_box, drive.kind, t, dpi);
    const std::int32_t text_left = icon_box.right + scale(10, dpi);
    const std::int32_t right = r.right - pad;
    // The bar takes a third of the width between the icon and the right padding, at most 140
    // scaled units and never negative. In an unscaled row from 0 to 400, text_left is 44 and right
    // is 390, so the bar is 346 / 3 = 115 wide and runs from 115 to 230.
    const std::int32_t bar_w = std::min(scale(140, dpi), std::max<std::int32_t>((right - text_left) / 3, 0));
    const std::int32_t space_w = scale(150, dpi);
    const std::int32_t bar_right = right - space_w - scale(10, dpi);
    // The title stops one gap before the bar, at 105 in that row of 400. In a narrow row that
    // point can fall left of the text's start; the max then gives a rectangle of no width instead
    // of an inverted one.
    const Rect title{text_left, r.top, std::max(text_left, bar_right - bar_w - scale(10, dpi)), r.bottom};
    draw_text(dc, ui::drive_title(drive), title, font_of(model, &Fonts::body_strong), t.text,
              TEXT_LEFT_ELLIPSIS);
    const std::int32_t bar_h = scale(8, dpi),
                       bar_top = r.top + (static_cast<std::int32_t>(r.height()) - bar_h) / 2;
    const Rect bar{bar_right - bar_w, bar_top, bar_right, bar_top + bar_h};
    // A row too narrow for a bar skips the track and its filled part, but the space text below is
    // still drawn.
    if (!bar.empty()) {
        round_rect(dc, bar, bar_h / 2, solid_fill(t.scroll_track), NO_PEN);
        // The cast cuts off the fraction: half of a bar 115 wide fills 57 pixels, and a share
        // worth less than one pixel gives 0, which draws no filled part.
        const auto used =
            static_cast<std::int32_t>(ui::drive_used_fraction(drive) * static_cast<double>(bar.width()));
        // The filled part changes to the notice colour only above 0.9; a drive at exactly 0.9
        // keeps the accent colour.
        if (used > 0)
            round_rect(dc, Rect{bar.left, bar.top, bar.left + used, bar.bottom}, bar_h / 2,
                       solid_fill(ui::drive_used_fraction(drive) > 0.9 ? t.notice_text : t.accent), NO_PEN);
    }
    draw_text(dc, ui::drive_space_text(drive), Rect{right - space_w, r.top, right, r.bottom},
              font_of(model, &Fonts::small), t.text_secondary, TEXT_RIGHT_ELLIPSIS);
}

// A missing folder keeps its row but gets no hover fill, has its path in the disabled text colour,
// and shows the word "missing" where the scan date would be.
void paint_recent(HDC dc, const PaintModel& model, const WelcomeEntryRect& e, const ui::RecentFolder& folder,
                  bool missing, bool hover) {
    const Theme& t = model.theme;
    const std::uint32_t dpi = model.dpi;
    const Rect& r = e.rect;
    if (hover && !missing) round_rect(dc, r, scale(6, dpi), solid_fill(t.row_hover), NO_PEN);
    const std::int32_t pad = scale(10, dpi), icon = scale(16, dpi);
    // The extra 4 units centre this 16-unit icon under the 24-unit drive icons: unscaled, 10 + 4 +
    // 8 and 10 + 12 both put the middle 22 from the row's left edge.
    draw_folder_icon(dc, r.left + pad + scale(4, dpi),
                     r.top + (static_cast<std::int32_t>(r.height()) - icon) / 2, icon, t);
    // The date has a column of fixed width at the right, and the path's rectangle ends where that
    // column begins, so a long path is shortened before it reaches the date.
    const std::int32_t date_w = scale(110, dpi);
    const Color text = missing ? t.button_disabled_text : t.text;
    draw_text(dc, path_to_text(folder.path),
              Rect{r.left + pad + icon + scale(14, dpi), r.top, r.right - pad - date_w, r.bottom},
              font_of(model, &Fonts::body), text, TEXT_LEFT_ELLIPSIS);
    // Short and of known length, so never cut, not even the overhang of its last glyph.
    draw_text(dc, missing ? std::string("missing") : ui::recent_date_text(folder.scanned_at),
              Rect{r.right - pad - date_w, r.top, r.right - pad, r.bottom}, font_of(model, &Fonts::small),
              t.text_tertiary, TEXT_RIGHT | DT_NOCLIP);
}

}  // namespace

// Positions come from the layout and contents from the remembered data, joined by each entry's
// kind and index. Without remembered data nothing is painted, headings included.
void paint_welcome_entries(HDC dc, const PaintModel& model, const Layout& layout) {
    if (!model.remembered) return;
    const ui::Remembered& kept = *model.remembered;
    const Theme& t = model.theme;
    for (std::size_t i = 0; i < layout.welcome_entries.size(); ++i) {
        const WelcomeEntryRect& e = layout.welcome_entries[i];
        // Hover is matched by the position i in the whole list, which counts headings too, while
        // e.index below counts within the drives or the recent folders. The two can't be swapped.
        const bool hover = model.hover == HitTarget::welcome_entry(i);
        switch (e.kind) {
            case WelcomeEntryKind::DrivesHeading:
            case WelcomeEntryKind::RecentHeading: {
                // Only the heading's text is indented; the line under it spans the full entry, on
                // the last pixel row inside its rectangle.
                const Rect r{e.rect.left + scale(4, model.dpi), e.rect.top, e.rect.right, e.rect.bottom};
                draw_text(dc, e.kind == WelcomeEntryKind::DrivesHeading ? DRIVES_HEADING : RECENT_HEADING, r,
                          font_of(model, &Fonts::small), t.text_tertiary, TEXT_LEFT);
                draw_line(dc, e.rect.left, e.rect.bottom - 1, e.rect.right, e.rect.bottom - 1, t.border, 1);
                break;
            }
            case WelcomeEntryKind::Drive:
                // An index past the end of the drive list leaves the row blank instead of reading
                // outside the vector.
                if (e.index < kept.drives.size()) paint_drive(dc, model, e, kept.drives[e.index], hover);
                break;
            case WelcomeEntryKind::Recent: {
                const auto& recent = kept.settings.recent;
                // This break leaves only the switch, so the focus outline below is still
                // considered for the entry.
                if (e.index >= recent.size()) break;
                // A folder counts as missing when its path equals one in the missing list. The
                // list is searched afresh for each recent row on each paint.
                const bool missing = std::find(kept.missing.begin(), kept.missing.end(),
                                               recent[e.index].path) != kept.missing.end();
                paint_recent(dc, model, e, recent[e.index], missing, hover);
                break;
            }
        }
        // The keyboard's row: an outline in the accent colour over it, as the focused pane has.
        const bool focused = kept.focus && kept.focus->kind == e.kind && kept.focus->index == e.index;
        // Kind and index both had to match, because a drive and a recent folder can share an
        // index. The outline shows only while the window has the focus.
        if (focused && model.window_focused)
            round_rect(dc, e.rect, scale(6, model.dpi), NO_FILL,
                       solid_pen(t.accent, std::max(scale(2, model.dpi), 1)));
    }
}

}  // namespace vesk::paint

// The welcome screen of the Idle view.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry.h"
#include "platform_win/paint/app_icon.h"
#include "platform_win/paint/buttons_paint.h"
#include "platform_win/paint/frame_parts.h"
#include "platform_win/paint/paint_geometry.h"
#include "platform_win/paint/primitives.h"
#include "platform_win/paint_rules/color.h"
#include "ui/notice.h"
#include "ui/scale.h"

namespace vesk::paint {

using ui::ButtonRect;
using ui::HitTarget;
using ui::Layout;
using ui::PaintModel;
using ui::scale;
using ui::Theme;

namespace {

constexpr char TITLE[] = "Vesk";
constexpr char SUBTITLE[] = "See where your disk space went.";
constexpr char TAGLINE[] =
    "A tiny native Windows disk space analyzer. Tree, list, and treemap in one window.";
constexpr char HINT[] = "or drag a folder onto this window \u00B7 F1 to support Vesk";

void paint_notice(HDC dc, const PaintModel& model, const Rect& box) {
    if (!model.notice || box.empty()) return;
    const Theme& t = model.theme;
    round_rect(dc, box, scale(8, model.dpi), solid_fill(t.notice_fill),
               solid_pen(blend(t.notice_fill, t.notice_text, 0.45), 1));
    const std::int32_t inset = scale(12, model.dpi);
    const Rect text =
        ordered_rect(std::int64_t{box.left} + inset, box.top, std::int64_t{box.right} - inset, box.bottom);
    const HFONT font = font_of(model, &Fonts::small);
    // Measured in the font it is drawn in, at this DPI: the path in it gives way before the reason does.
    const auto measure = [&](std::string_view s) { return text_width(dc, s, font); };
    const std::int64_t line = std::max<std::int64_t>(text_line_height(dc, font), 1);
    const std::size_t max_lines = static_cast<std::size_t>(std::max<std::int64_t>(text.height() / line, 1));
    const std::vector<std::string> lines = fit_notice(*model.notice, text.width(), max_lines, measure);
    const std::int64_t block = line * static_cast<std::int64_t>(lines.size());
    std::int64_t top = lines.size() == 1 ? text.top : text.top + (text.height() - block) / 2;
    for (const std::string& l : lines) {
        // Centred by the measured width and drawn without DrawText's own ellipsis: its test of what fits
        // can take a pixel or two more than the measure (Wine counts the last glyph's overhang), and
        // would cut a line that fits. The overhang falls into the inset.
        const std::int64_t left = text.left + (text.width() - measure(l)) / 2;
        const std::int64_t bottom = lines.size() == 1 ? text.bottom : top + line;
        draw_text(dc, l, ordered_rect(left, top, box.right - 1, bottom), font, t.notice_text, TEXT_LEFT);
        top += line;
    }
}

}  // namespace

void paint_welcome(HDC dc, const PaintModel& model, const Layout& layout) {
    const Theme& t = model.theme;
    draw_app_icon(dc, layout.welcome_icon);
    draw_text(dc, TITLE, layout.welcome_title, font_of(model, &Fonts::hero), t.text, TEXT_CENTRED);
    draw_text(dc, SUBTITLE, layout.welcome_subtitle, font_of(model, &Fonts::subtitle), t.text_secondary,
              TEXT_CENTRED);
    draw_text(dc, TAGLINE, layout.welcome_tagline, font_of(model, &Fonts::small), t.text_tertiary,
              TEXT_CENTRED | DT_END_ELLIPSIS);
    paint_notice(dc, model, layout.welcome_notice);
    for (const ButtonRect& b : layout.welcome_buttons) {
        draw_button(dc, model, b.id, welcome_button_label(b.id, model.system_drive_label), b.rect,
                    model.is_enabled(b.id), model.hover == HitTarget::button(b.id),
                    b.id == ButtonId::ScanFolder);
    }
    draw_text(dc, HINT, layout.welcome_hint, font_of(model, &Fonts::small), t.text_tertiary, TEXT_CENTRED);
    paint_welcome_entries(dc, model, layout);
}

}  // namespace vesk::paint

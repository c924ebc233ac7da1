// The welcome screen of the Idle view.
#include "core/geometry.h"
#include "platform_win/paint/app_icon.h"
#include "platform_win/paint/buttons_paint.h"
#include "platform_win/paint_rules/color.h"
#include "platform_win/paint/frame_parts.h"
#include "platform_win/paint/paint_geometry.h"
#include "platform_win/paint/primitives.h"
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
constexpr char TAGLINE[] = "A tiny native Windows disk space analyzer. Tree, list, and treemap in one window.";
constexpr char HINT[] = "or drag a folder onto this window \u00B7 F1 to support Vesk";

void paint_notice(HDC dc, const PaintModel& model, const Rect& box) {
    if (!model.notice || box.empty()) return;
    const Theme& t = model.theme;
    round_rect(dc, box, scale(8, model.dpi), solid_fill(t.notice_fill),
               solid_pen(blend(t.notice_fill, t.notice_text, 0.45), 1));
    const std::int32_t inset = scale(12, model.dpi);
    draw_text(dc, *model.notice,
              ordered_rect(std::int64_t{box.left} + inset, box.top, std::int64_t{box.right} - inset, box.bottom),
              font_of(model, &Fonts::small), t.notice_text, TEXT_CENTRED | DT_END_ELLIPSIS);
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
}

}  // namespace vesk::paint

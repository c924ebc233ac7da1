/*
 * Creates and deletes the set of window fonts, turning each role's size and weight into a GDI font
 * for the given DPI. Both functions list the members by hand, so a new font has to be added to
 * each.
 */
#include "platform_win/paint/fonts.h"

#include <string>

#include "ui/font_metrics.h"

namespace vesk::paint {

using ui::FONT_COUNT;
using ui::FONT_FACE;
using ui::font_height;
using ui::font_spec;
using ui::FontRole;
using ui::FontSpec;

namespace {

unique_font make_font(const FontSpec& font, std::uint32_t dpi) {
    // CreateFontW takes a null-terminated face name, which this local string supplies for the
    // length of the call.
    const std::wstring face(FONT_FACE);
    return unique_font(CreateFontW(font_height(font.size, dpi), 0, 0, 0, font.weight, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   CLEARTYPE_QUALITY, 0, face.c_str()));
}

}  // namespace

Fonts create_fonts(std::uint32_t dpi) {
    // Stops the build when the number of roles changes, since a member left out below would merely
    // stay null.
    static_assert(FONT_COUNT == 7);
    return Fonts{
        .body = make_font(font_spec(FontRole::Body), dpi),
        .body_strong = make_font(font_spec(FontRole::BodyStrong), dpi),
        .small = make_font(font_spec(FontRole::Small), dpi),
        .heading = make_font(font_spec(FontRole::Heading), dpi),
        .title = make_font(font_spec(FontRole::Title), dpi),
        .hero = make_font(font_spec(FontRole::Hero), dpi),
        .subtitle = make_font(font_spec(FontRole::Subtitle), dpi),
    };
}

// No DC may still have one of these fonts selected, because GDI objects must not be deleted while
// in use.
void destroy_fonts(Fonts& fonts) noexcept {
    for (unique_font* font : {&fonts.body, &fonts.body_strong, &fonts.small, &fonts.heading, &fonts.title,
                              &fonts.hero, &fonts.subtitle})
        font->reset();
}

}  // namespace vesk::paint

#include "platform_win/paint/fonts.h"

#include <string>

#include "ui/font_metrics.h"

namespace vesk {

namespace {

unique_font make_font(const FontSpec& font, std::uint32_t dpi) {
    const std::wstring face(FONT_FACE);
    return unique_font(CreateFontW(font_height(font.size, dpi), 0, 0, 0, font.weight, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   CLEARTYPE_QUALITY, 0, face.c_str()));
}

}  // namespace

Fonts create_fonts(std::uint32_t dpi) {
    static_assert(FONT_COUNT == 7);
    return Fonts{
        .body = make_font(FONT_SPECS[0], dpi),
        .body_strong = make_font(FONT_SPECS[1], dpi),
        .small = make_font(FONT_SPECS[2], dpi),
        .heading = make_font(FONT_SPECS[3], dpi),
        .title = make_font(FONT_SPECS[4], dpi),
        .hero = make_font(FONT_SPECS[5], dpi),
        .subtitle = make_font(FONT_SPECS[6], dpi),
    };
}

void destroy_fonts(Fonts& fonts) noexcept {
    for (unique_font* font : {&fonts.body, &fonts.body_strong, &fonts.small, &fonts.heading, &fonts.title,
                              &fonts.hero, &fonts.subtitle})
        font->reset();
}

}  // namespace vesk

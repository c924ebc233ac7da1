/*
 * Checks the font set against the descriptions GDI itself gives back, and checks that its handles
 * really die. One test builds the set at several DPI values and compares each LOGFONTW with a
 * table; the others copy the raw handles first, then destroy or replace the set and ask GDI
 * whether the old handles still name objects.
 */
#include "platform_win/paint/fonts.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "ui/font_metrics.h"

namespace vesk::paint {

using ui::FONT_COUNT;
using ui::font_spec;
using ui::FontRole;

namespace {

// Borrowed copies that outlive the set's ownership, so a test can still ask about a handle after
// the set has let go of it. A font added to Fonts must be added here by hand.
std::array<HFONT, 7> handles(const Fonts& f) {
    return {f.body.get(),  f.body_strong.get(), f.small.get(),   f.heading.get(),
            f.title.get(), f.hero.get(),        f.subtitle.get()};
}

LOGFONTW described(HFONT font) {
    LOGFONTW lf{};
    // For a font, GetObjectW returns the number of bytes it wrote. On failure lf stays zeroed, so
    // the caller's comparisons fail too.
    EXPECT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    return lf;
}

TEST(CreateFonts, SevenSegoeFontsOfTheSetsHeightsAndWeights) {
    struct Case {
        unique_font Fonts::*font;
        FontRole role;
        std::array<LONG, 4> heights;  // at 0, 48, 96 and 144 DPI
        LONG weight;
    };
    using enum FontRole;
    // Negative heights ask for a character height rather than a cell height. Small and Heading are
    // both -12 at 96 DPI but -18 and -17 at 144, so scaling the rounded 96 DPI height by 1.5 would
    // get Heading wrong.
    const Case cases[] = {
        {&Fonts::body, Body, {-7, -7, -13, -20}, 400},
        {&Fonts::body_strong, BodyStrong, {-7, -7, -13, -20}, 600},
        {&Fonts::small, Small, {-6, -6, -12, -18}, 400},
        {&Fonts::heading, Heading, {-6, -6, -12, -17}, 600},
        {&Fonts::title, Title, {-8, -8, -16, -24}, 600},
        {&Fonts::hero, Hero, {-17, -17, -34, -51}, 700},
        {&Fonts::subtitle, Subtitle, {-8, -8, -16, -24}, 400},
    };
    static_assert(std::size(cases) == FONT_COUNT);
    constexpr std::uint32_t dpis[] = {0, 48, 96, 144};
    for (std::size_t d = 0; d < std::size(dpis); ++d) {
        const Fonts fonts = create_fonts(dpis[d]);
        for (const auto& c : cases) {
            const std::string_view name = font_spec(c.role).name;
            const HFONT font = (fonts.*c.font).get();
            ASSERT_NE(font, nullptr) << name;
            const LOGFONTW lf = described(font);
            EXPECT_EQ(lf.lfHeight, c.heights[d]) << name << " at " << dpis[d];
            EXPECT_EQ(lf.lfWeight, c.weight) << name;
            EXPECT_EQ(lf.lfWidth, 0);
            EXPECT_FALSE(lf.lfItalic || lf.lfUnderline || lf.lfStrikeOut);
            EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
            EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
            EXPECT_EQ(std::wstring(lf.lfFaceName), L"Segoe UI");
        }
    }
}

TEST(DestroyFonts, DeletesEveryHandle) {
    Fonts fonts = create_fonts(96);
    const auto before = handles(fonts);
    // Counted while the set is still alive, so the check below only demands that destroying it
    // adds no GDI objects; the handle checks prove the deletion.
    const DWORD gdi_before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    destroy_fonts(fonts);
    for (HFONT h : handles(fonts)) EXPECT_EQ(h, nullptr);
    for (HFONT h : before) EXPECT_EQ(GetObjectType(h), 0u) << "font still alive";
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi_before);
    destroy_fonts(fonts);  // a second time finds nothing to delete
}

TEST(DestroyFonts, ReplacingASetDeletesTheOldOne) {
    Fonts fonts = create_fonts(96);
    const auto old_set = handles(fonts);
    // The new set is complete before the assignment releases the old one, so no new font can have
    // taken over an old handle value and made it look alive.
    fonts = create_fonts(144);
    for (HFONT h : old_set) EXPECT_EQ(GetObjectType(h), 0u);
    EXPECT_EQ(described(fonts.hero.get()).lfHeight, -51);
}

}  // namespace
}  // namespace vesk::paint

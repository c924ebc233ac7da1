/*
 * Checks the set of GDI fonts and the dark or light window frame. The font tests make real fonts
 * and ask GDI about them; raw handles copied beforehand show whether destroying or replacing a set
 * really deleted the old ones. The frame test passes a fake setter that records each call in calls
 * and refuses what refused_attribute names, so both globals must be set again for each case.
 */
#include "platform_win/paint/fonts.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform_win/paint/frame_theme.h"

namespace vesk {
namespace {

// Copies the handles without owning them. The order matters: the heights and weights below are
// listed in it.
std::array<HFONT, 7> handles(const Fonts& f) {
    return {f.body.get(),  f.body_strong.get(), f.small.get(),   f.heading.get(),
            f.title.get(), f.hero.get(),        f.subtitle.get()};
}

LOGFONTW described(HFONT font) {
    LOGFONTW lf{};
    // GetObjectW returns the number of bytes written, and 0 for a handle that is no longer a font.
    EXPECT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    return lf;
}

TEST(CreateFonts, SevenSegoeFontsOfTheSetsHeightsAndWeights) {
    struct Case {
        std::uint32_t dpi;
        std::array<LONG, 7> heights;
    };
    // Negative heights ask for the character height and not the cell height. The rows can't be had
    // by scaling the one for 96: small and heading are both 12 there, but 18 and 17 at 144. A DPI
    // of 0 gives the same fonts as 48.
    const Case cases[] = {
        {0, {-7, -7, -6, -6, -8, -17, -8}},
        {48, {-7, -7, -6, -6, -8, -17, -8}},
        {96, {-13, -13, -12, -12, -16, -34, -16}},
        {144, {-20, -20, -18, -17, -24, -51, -24}},
    };
    const std::array<LONG, 7> weights = {400, 600, 400, 600, 600, 700, 400};
    for (const auto& c : cases) {
        const Fonts fonts = create_fonts(c.dpi);
        const auto hs = handles(fonts);
        for (std::size_t i = 0; i < hs.size(); ++i) {
            ASSERT_NE(hs[i], nullptr) << i;
            const LOGFONTW lf = described(hs[i]);
            EXPECT_EQ(lf.lfHeight, c.heights[i]) << "font " << i << " at " << c.dpi;
            EXPECT_EQ(lf.lfWeight, weights[i]) << i;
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
    const DWORD gdi_before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    destroy_fonts(fonts);
    for (HFONT h : handles(fonts)) EXPECT_EQ(h, nullptr);
    // GetObjectType returns 0 for a handle that names no GDI object.
    for (HFONT h : before) EXPECT_EQ(GetObjectType(h), 0u) << "font still alive";
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi_before);
    destroy_fonts(fonts);  // a second time finds nothing to delete
}

TEST(DestroyFonts, ReplacingASetDeletesTheOldOne) {
    Fonts fonts = create_fonts(96);
    const auto old_set = handles(fonts);
    fonts = create_fonts(144);
    for (HFONT h : old_set) EXPECT_EQ(GetObjectType(h), 0u);
    // The new set is alive after the old one went: 34 * 144 / 96 = 51.
    EXPECT_EQ(described(fonts.hero.get()).lfHeight, -51);
}

struct AttributeCall {
    DWORD attribute;
    BOOL value;
    DWORD size;
};
// Global because the setter's signature has no room for a context pointer.
std::vector<AttributeCall> calls;
long refused_attribute = 0;  // the attribute the fake refuses: 0 none, -1 every one

HRESULT WINAPI fake_set_attribute(HWND, DWORD attribute, LPCVOID value, DWORD size) {
    // The value is copied out now, since the pointer need not be valid after the call.
    calls.push_back({attribute, *static_cast<const BOOL*>(value), size});
    const bool refused = refused_attribute < 0 || static_cast<long>(attribute) == refused_attribute;
    return refused ? E_INVALIDARG : S_OK;
}

TEST(ApplyFrameTheme, TriesTheOlderAttributeOnlyWhenRefused) {
    struct Case {
        long refused;
        bool dark;
        std::vector<DWORD> attributes;
    };
    // 20 is tried first, and 19 only if that was refused.
    const Case cases[] = {
        {0, true, {20}},
        {0, false, {20}},
        {20, true, {20, 19}},
        {-1, false, {20, 19}},  // both refused: nothing more is tried
    };
    for (const auto& c : cases) {
        calls.clear();
        refused_attribute = c.refused;
        apply_frame_theme(nullptr, c.dark, &fake_set_attribute);
        ASSERT_EQ(calls.size(), c.attributes.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].attribute, c.attributes[i]);
            EXPECT_EQ(calls[i].value, c.dark ? TRUE : FALSE);
            // The size of a BOOL.
            EXPECT_EQ(calls[i].size, 4u);
        }
    }
}

// Wine accepts the attribute without drawing anything, so this only shows that the real call is made
// safely, for a window and for no window at all.
TEST(ApplyFrameTheme, RealCallIsHarmless) {
    apply_frame_theme(nullptr, true);
    HWND window = CreateWindowExW(0, L"STATIC", L"frame", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window) GTEST_SKIP() << "no window without a display";
    apply_frame_theme(window, true);
    apply_frame_theme(window, false);
    DestroyWindow(window);
}

}  // namespace
}  // namespace vesk

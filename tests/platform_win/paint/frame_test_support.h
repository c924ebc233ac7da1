/*
 * Paints a model into an off-screen bitmap and lets tests read the result back pixel by pixel. The
 * paint overload that takes a state computes the layout from the model's size and hands over to
 * the other one, which fills the bitmap with magenta, calls paint_frame and flushes GDI. The
 * returned Frame keeps the bitmap together with its layout, so colours can be looked up by the
 * rectangles used for painting.
 */
#pragma once
// Painting whole fixture frames into off-screen bitmaps for the frame tests.

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "frame_fixture.h"
#include "platform_win/paint/fonts.h"
#include "platform_win/paint/frame.h"
#include "platform_win/paint/offscreen.h"
#include "ui/layout.h"

namespace vesk::testing {

using paint::create_fonts;
using paint::OffscreenBitmap;
using paint::paint_frame;
using ui::Color;
using ui::Layout;

// A colour no palette entry has, so unpainted pixels stand out.
inline constexpr Color UNPAINTED = 0xFF00FF;

// Builds both sets on the first call and keeps them until the process exits, so call it before
// taking a GDI baseline. Any dpi other than 144 gets the 96 set.
inline const Fonts& fonts_for(std::uint32_t dpi) {
    static const Fonts at_96 = create_fonts(96);
    static const Fonts at_144 = create_fonts(144);
    return dpi == 144 ? at_144 : at_96;
}

struct Frame {
    std::unique_ptr<OffscreenBitmap> bitmap;  // held by pointer so frames can be reassigned
    Layout layout;

    Color at(std::int32_t x, std::int32_t y) const { return bitmap->pixel(x, y); }
    // Pixels of the rectangle that are not `c`.
    std::int64_t other_than(const Rect& r, Color c) const {
        std::int64_t n = 0;
        for (std::int32_t y = r.top; y < r.bottom; ++y)
            for (std::int32_t x = r.left; x < r.right; ++x) n += at(x, y) != c ? 1 : 0;
        return n;
    }
    std::int64_t count(const Rect& r, Color c) const {
        // Widened to 64 bits before subtracting, so that extreme coordinates can't overflow.
        return (std::int64_t{r.right} - r.left) * (std::int64_t{r.bottom} - r.top) - other_than(r, c);
    }
};

inline Frame paint(const PaintModel& model, const Layout& layout) {
    Frame f{nullptr, layout};
    std::optional<OffscreenBitmap> created = OffscreenBitmap::create(model.width, model.height);
    if (!created) {
        ADD_FAILURE() << "no off-screen bitmap";
        return f;
    }
    f.bitmap = std::make_unique<OffscreenBitmap>(std::move(*created));
    const RECT all{0, 0, model.width, model.height};
    HBRUSH magenta = CreateSolidBrush(RGB(0xFF, 0x00, 0xFF));
    FillRect(f.bitmap->dc(), &all, magenta);
    DeleteObject(magenta);
    paint_frame(f.bitmap->dc(), model, layout);
    // GDI may batch its calls; without the flush, pixels could be read before they are drawn.
    GdiFlush();
    return f;
}

inline Frame paint(const AppState& state, const PaintModel& model) {
    return paint(model, compute_layout(state, model.width, model.height));
}

}  // namespace vesk::testing

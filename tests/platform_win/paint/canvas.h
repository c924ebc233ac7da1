/*
 * Gives paint tests a bitmap to draw on through a DC and reads the pixels back as colours. The
 * constructor fills the background and then sets a font, text colour, background mode and pen
 * position for a test to compare after painting. Creation can fail, so check ok() first: at,
 * pixels and count use the bitmap without asking whether it exists.
 */
#pragma once
// A test canvas: an off-screen 32-bit bitmap in a DC whose state is deliberately not the default, so a
// primitive that resets rather than restores something is caught.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform_win/paint/gdi_handles.h"
#include "platform_win/paint/offscreen.h"
#include "platform_win/paint/primitives.h"

namespace vesk::testing {

using paint::fill_rect;
using paint::OffscreenBitmap;
using paint::unique_font;
using ui::Color;

inline constexpr Color WHITE = 0xFFFFFF;

class Canvas {
public:
    explicit Canvas(std::int32_t width = 200, std::int32_t height = 200, Color background = WHITE)
        : bitmap_(OffscreenBitmap::create(width, height)),
          font_(CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, L"Courier New")) {
        // Without a bitmap there is no DC to set up; old_font_ stays null and the destructor then
        // does nothing.
        if (!bitmap_) return;
        fill_rect(dc(), Rect{0, 0, width, height}, background);
        old_font_ = SelectObject(dc(), font_.get());
        SetTextColor(dc(), RGB(1, 2, 3));
        SetBkMode(dc(), OPAQUE);
        MoveToEx(dc(), 3, 4, nullptr);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() {
        // The destructor's body runs before the members are destroyed, so font_ is out of the DC
        // when it is deleted. GDI doesn't delete a font that is still selected.
        if (bitmap_ && old_font_) SelectObject(dc(), old_font_);
    }

    bool ok() const { return bitmap_.has_value() && font_; }
    HDC dc() const { return bitmap_ ? bitmap_->dc() : nullptr; }
    Color at(std::int32_t x, std::int32_t y) const { return bitmap_->pixel(x, y); }
    std::vector<Color> pixels() const {
        std::vector<Color> out;
        // GDI may hold drawing calls back in a batch; the flush finishes them before the pixels
        // are read.
        GdiFlush();
        // Row by row from the top, so pixel (x, y) is at y * width + x.
        for (std::int32_t y = 0; y < bitmap_->height(); ++y)
            for (std::int32_t x = 0; x < bitmap_->width(); ++x) out.push_back(at(x, y));
        return out;
    }
    // Pixels in the rectangle with this colour.
    std::int64_t count(const Rect& r, Color c) const {
        // Right and bottom are exclusive: a rectangle from (0, 0) to (2, 3) covers 6 pixels.
        std::int64_t n = 0;
        for (std::int32_t y = r.top; y < r.bottom; ++y)
            for (std::int32_t x = r.left; x < r.right; ++x) n += at(x, y) == c ? 1 : 0;
        return n;
    }

private:
    // Declared before the font so that it is destroyed after it.
    std::optional<OffscreenBitmap> bitmap_;
    unique_font font_;
    HGDIOBJ old_font_ = nullptr;
};

}  // namespace vesk::testing

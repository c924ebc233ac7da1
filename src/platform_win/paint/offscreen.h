#pragma once
// A 32-bit top-down DIB section selected into its own memory DC: a canvas whose pixels can be read back.

#include <windows.h>

#include <cstdint>
#include <optional>

#include "platform_win/paint/gdi_handles.h"
#include "ui/theme.h"

namespace vesk::paint {

using ui::Color;

class OffscreenBitmap {
public:
    // Nothing when the size is not positive or GDI cannot create the bitmap.
    static std::optional<OffscreenBitmap> create(std::int32_t width, std::int32_t height) noexcept;

    OffscreenBitmap(OffscreenBitmap&&) noexcept = default;
    OffscreenBitmap& operator=(OffscreenBitmap&&) = delete;

    HDC dc() const noexcept { return dc_.get(); }
    std::int32_t width() const noexcept { return width_; }
    std::int32_t height() const noexcept { return height_; }
    // The pixel as 0x00RRGGBB (GDI leaves the top byte undefined, so it is dropped).
    Color pixel(std::int32_t x, std::int32_t y) const noexcept;
    // The raw 0xAARRGGBB words, width × height, rows top to bottom.
    const std::uint32_t* bits() const noexcept { return bits_; }

private:
    OffscreenBitmap(unique_memory_dc dc, unique_bitmap bitmap, std::uint32_t* bits, std::int32_t width,
                    std::int32_t height) noexcept;

    // Declared in this order so the bitmap is selected back out before either is deleted.
    unique_memory_dc dc_;
    unique_bitmap bitmap_;
    select_guard selection_;
    std::uint32_t* bits_;
    std::int32_t width_, height_;
};

}  // namespace vesk::paint

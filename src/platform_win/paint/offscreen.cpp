/*
 * Builds a memory DC with a 32-bit bitmap selected into it, so that GDI drawing lands in memory
 * the program can read. Creation gives up at the first failed step, and the handles made so far
 * are released by their owners.
 */
#include "platform_win/paint/offscreen.h"

#include <utility>

namespace vesk::paint {

using ui::Color;

std::optional<OffscreenBitmap> OffscreenBitmap::create(std::int32_t width, std::int32_t height) noexcept {
    if (width <= 0 || height <= 0) return std::nullopt;
    unique_memory_dc dc(CreateCompatibleDC(nullptr));
    if (!dc) return std::nullopt;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: rows run top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    unique_bitmap bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // The pixel memory belongs to the bitmap, so the pointer is valid only as long as the bitmap
    // lives.
    if (!bitmap || !bits) return std::nullopt;
    OffscreenBitmap canvas(std::move(dc), std::move(bitmap), static_cast<std::uint32_t*>(bits), width,
                           height);
    if (!canvas.selection_.selected()) return std::nullopt;
    return canvas;
}

// Members are initialised in declaration order, so selection_ finds dc_ and bitmap_ already moved
// in.
OffscreenBitmap::OffscreenBitmap(unique_memory_dc dc, unique_bitmap bitmap, std::uint32_t* bits,
                                 std::int32_t width, std::int32_t height) noexcept
    : dc_(std::move(dc)),
      bitmap_(std::move(bitmap)),
      selection_(dc_.get(), bitmap_.get()),
      bits_(bits),
      width_(width),
      height_(height) {}

Color OffscreenBitmap::pixel(std::int32_t x, std::int32_t y) const noexcept {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // GDI may batch drawing calls; pending ones must finish before the memory is read. bits() does
    // not do this.
    GdiFlush();
    // Rows of 32-bit pixels need no padding: in a width of 10, pixel (3, 2) is word 23.
    return bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)] &
           0xFFFFFFu;
}

}  // namespace vesk::paint

// Renders draw_app_icon at each size of the ICO file and writes the images, straight (not premultiplied)
// RGBA rows top to bottom, smallest first, into one file. tools/gen_icon.py turns that into res/vesk.ico.
//
// GDI writes no alpha, so each size is painted on black and on white: a pixel the icon covers is the same
// on both, and one it leaves out shows the background.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform_win/paint/app_icon.h"
#include "platform_win/paint/offscreen.h"
#include "platform_win/paint/primitives.h"
#include "platform_win/paint_rules/app_icon_geometry.h"

namespace {

bool paint_on(vesk::paint::OffscreenBitmap& canvas, vesk::ui::Color background) {
    const vesk::Rect all{0, 0, canvas.width(), canvas.height()};
    vesk::paint::fill_rect(canvas.dc(), all, background);
    vesk::paint::draw_app_icon(canvas.dc(), all);
    return GdiFlush() != 0;
}

std::uint8_t channel(std::uint32_t pixel, int shift) {
    return static_cast<std::uint8_t>((pixel >> shift) & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vesk_icon_render <output file>\n");
        return 2;
    }
    std::vector<std::uint8_t> out;
    for (const std::int32_t size : vesk::paint::APP_ICON_FILE_SIZES) {
        auto on_black = vesk::paint::OffscreenBitmap::create(size, size);
        auto on_white = vesk::paint::OffscreenBitmap::create(size, size);
        if (!on_black || !on_white || !paint_on(*on_black, 0x000000) || !paint_on(*on_white, 0xFFFFFF)) {
            std::fprintf(stderr, "vesk_icon_render: could not paint the %d px icon\n",
                         static_cast<int>(size));
            return 1;
        }
        const std::size_t count = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t b = on_black->bits()[i];
            const std::uint32_t w = on_white->bits()[i];
            // Over black a pixel is colour × alpha; over white it is that plus (1 − alpha) × 255.
            const int spread = channel(w, 8) - channel(b, 8);
            const int alpha = 255 - (spread < 0 ? 0 : spread > 255 ? 255 : spread);
            for (const int shift : {16, 8, 0}) {
                const int premultiplied = channel(b, shift);
                const int straight = alpha == 0 ? 0 : (premultiplied * 255 + alpha / 2) / alpha;
                out.push_back(static_cast<std::uint8_t>(straight > 255 ? 255 : straight));
            }
            out.push_back(static_cast<std::uint8_t>(alpha));
        }
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::fprintf(stderr, "vesk_icon_render: cannot write %s\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed ? 0 : 1;
}

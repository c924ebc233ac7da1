// The program's ICO file must hold exactly what draw_app_icon paints, so the taskbar icon and the icon in
// the window match. tools/gen_icon.py regenerates the file when the drawing changes.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "canvas.h"
#include "platform_win/paint/app_icon.h"
#include "platform_win/paint/gdi_handles.h"
#include "platform_win/paint_rules/app_icon_geometry.h"

namespace vesk::paint {
namespace {

// Pixels the icon leaves transparent keep this colour, so it also shows where nothing was painted.
constexpr Color BACKDROP = 0xFF00FF;

// A file that can't be opened gives an empty vector, which the size check at the start of the test
// catches.
std::vector<std::uint8_t> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian number from its highest byte down: the bytes 20 01 (hex) give 0x0120. The
// caller makes sure that `at + bytes` lies inside the vector.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

// Compares channel by channel, since the difference of two whole values would mix them. For
// 0x102030 and 0x102233 the channels differ by 0, 2 and 3, so the result is 3.
int max_channel_difference(Color a, Color b) {
    int worst = 0;
    for (const int shift : {0, 8, 16})
        worst = std::max(
            worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

TEST(AppIconFile, HoldsTheSevenPaintedSizes) {
    const std::vector<std::uint8_t> ico = read_file(VESK_APP_ICON_FILE);
    // The header takes 6 bytes and each of the seven entries 16, 118 in all. This must hold before
    // the entries are read below.
    ASSERT_GE(ico.size(), 6u + 7u * 16u) << VESK_APP_ICON_FILE;
    EXPECT_EQ(le(ico, 0, 2), 0u);
    EXPECT_EQ(le(ico, 2, 2), 1u);  // an icon, not a cursor
    ASSERT_EQ(le(ico, 4, 2), APP_ICON_FILE_SIZES.size());

    for (std::size_t i = 0; i < APP_ICON_FILE_SIZES.size(); ++i) {
        const std::int32_t size = APP_ICON_FILE_SIZES[i];
        const std::size_t entry = 6 + 16 * i;
        // One byte can't hold 256, so the format writes that size as 0.
        const std::uint32_t width = ico[entry] == 0 ? 256 : ico[entry];
        const std::uint32_t height = ico[entry + 1] == 0 ? 256 : ico[entry + 1];
        EXPECT_EQ(width, static_cast<std::uint32_t>(size));
        EXPECT_EQ(height, static_cast<std::uint32_t>(size));
        EXPECT_EQ(le(ico, entry + 4, 2), 1u);   // planes
        EXPECT_EQ(le(ico, entry + 6, 2), 32u);  // bits per pixel
        const std::uint32_t bytes = le(ico, entry + 8, 4);
        const std::uint32_t offset = le(ico, entry + 12, 4);
        ASSERT_GT(bytes, 8u);
        // Added in 64 bits, so a large offset can't wrap around and pass. The signature check and
        // the icon call below rely on this bound.
        ASSERT_LE(std::uint64_t{offset} + bytes, ico.size());
        const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EXPECT_TRUE(std::equal(std::begin(png), std::end(png), ico.begin() + offset)) << size;

        // The function takes a non-const pointer but just reads the data, hence the cast.
        const unique_icon icon(CreateIconFromResourceEx(const_cast<std::uint8_t*>(ico.data() + offset), bytes,
                                                        TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR));
        ASSERT_TRUE(icon) << size;
        // Both start from the same backdrop, so partly transparent edges blend with the same
        // colour and can be compared.
        testing::Canvas from_file(size, size, BACKDROP), painted(size, size, BACKDROP);
        ASSERT_TRUE(DrawIconEx(from_file.dc(), 0, 0, icon.get(), size, size, 0, nullptr, DI_NORMAL));
        draw_app_icon(painted.dc(), Rect{0, 0, size, size});

        const auto a = from_file.pixels(), b = painted.pixels();
        int worst = 0, differing = 0;
        for (std::size_t p = 0; p < a.size(); ++p) {
            const int d = max_channel_difference(a[p], b[p]);
            worst = std::max(worst, d);
            // Differences of 1 or 2 are let through as rounding in the blending; from 3 on a pixel
            // counts as different.
            differing += d > 2 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << size << " px: worst channel difference " << worst;
        EXPECT_EQ(from_file.at(0, 0), BACKDROP) << size;  // transparent corner
        // Together with the corner check this rules out a match between two canvases that are both
        // blank or both filled.
        EXPECT_NE(from_file.at(size / 2, size / 2), BACKDROP) << size;
    }
}

}  // namespace
}  // namespace vesk::paint

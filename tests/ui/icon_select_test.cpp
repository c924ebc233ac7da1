/*
 * Checks which image of an ICO directory is chosen for a wanted size. The builder writes a
 * directory in memory, followed by filler bytes as image data; the tests then ask for sizes, or
 * first damage single bytes and ask again. The damage relies on the exact byte layout the builder
 * produces, so a change there moves the positions patched below.
 */
#include "ui/icon_select.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk::ui {
namespace {

// An ICO directory of square images (0 meaning 256), each with `data` bytes after the directory.
std::vector<std::uint8_t> ico(const std::vector<std::uint32_t>& sizes, std::uint32_t data = 10) {
    std::vector<std::uint8_t> out = {0, 0, 1, 0, static_cast<std::uint8_t>(sizes.size()), 0};
    // Data starts after the 6-byte header and one 16-byte entry per image, so at 38 for two
    // images. Only the low byte of `data` and two bytes of the offset are stored: keep `data`
    // below 256 and offsets below 65536.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * sizes.size());
    for (std::uint32_t s : sizes) {
        const auto b = static_cast<std::uint8_t>(s == 256 ? 0 : s);
        const std::uint8_t entry[16] = {b,
                                        b,
                                        0,
                                        0,
                                        1,
                                        0,
                                        32,
                                        0,
                                        static_cast<std::uint8_t>(data),
                                        0,
                                        0,
                                        0,
                                        static_cast<std::uint8_t>(offset),
                                        static_cast<std::uint8_t>(offset >> 8),
                                        0,
                                        0};
        out.insert(out.end(), entry, entry + 16);
        offset += data;
    }
    out.resize(offset, 0xAB);
    return out;
}

TEST(SelectIconImage, ClosestWithLargerOnATie) {
    const auto file = ico({16, 24, 32, 48, 64, 128, 256});
    struct Case {
        std::uint32_t desired, pixels;
    };
    // 20 lies 4 from both 16 and 24, so the larger wins; 90 is 26 from 64 but 38 from 128; 97 is
    // just past the tie at 96.
    const Case cases[] = {{20, 24}, {32, 32}, {300, 256}, {1, 16}, {40, 48}, {56, 64}, {90, 64}, {97, 128}};
    for (const auto& c : cases) {
        const auto img = select_icon_image(file, c.desired);
        ASSERT_TRUE(img) << c.desired;
        EXPECT_EQ(img->pixels, c.pixels) << c.desired;
    }
    const auto img = select_icon_image(file, 256);
    EXPECT_EQ(img->offset, 6u + 16 * 7 + 60);
    EXPECT_EQ(img->size, 10u);
}

TEST(SelectIconImage, SkipsEntriesThatDoNotQualify) {
    auto file = ico({16, 32});
    // Byte 23 is the second entry's height; its width still says 32.
    file[6 + 16 + 1] = 31;  // the 32 entry is no longer square
    EXPECT_EQ(select_icon_image(file, 32)->pixels, 16u);

    auto cut = ico({16, 32});
    cut.resize(cut.size() - 1);  // the last image's data runs past the end of the file
    EXPECT_EQ(select_icon_image(cut, 32)->pixels, 16u);

    EXPECT_FALSE(select_icon_image(ico({16}, 0), 16));  // no data
    EXPECT_FALSE(select_icon_image(std::vector<std::uint8_t>{0, 0, 1}, 16));
    auto lying = ico({16});
    // 200 entries would need 3206 bytes and the file has 32; the one real entry still counts.
    lying[4] = 200;  // claims more entries than the file holds
    EXPECT_EQ(select_icon_image(lying, 16)->pixels, 16u);
}

}  // namespace
}  // namespace vesk::ui

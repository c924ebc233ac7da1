/*
 * Checks the two colour helpers: the conversion of 0xRRGGBB to the Windows order with red lowest,
 * and the mixing of two colours, including odd weights.
 */
#include "platform_win/paint_rules/color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vesk::paint {
namespace {

TEST(ToColorref, SwapsRedAndBlue) {
    // 0x12 and 0x56 change places while the middle byte stays.
    EXPECT_EQ(to_colorref(0x123456), 0x563412u);
    EXPECT_EQ(to_colorref(0xFF0000), 0x0000FFu);
    EXPECT_EQ(to_colorref(0xAB00FF00), 0x00FF00u);  // the unused top byte is dropped
}

TEST(Blend, MixesEachChannel) {
    struct Case {
        Color a, b;
        double t;
        Color out;
    };
    // In the first row red goes from 251 towards 180: 251 - 71 × 0.45 = 219.05, which is 0xDB.
    // Weights below 0 are not clamped themselves, only the resulting channels, and NaN yields the
    // first colour.
    const Case cases[] = {
        {0xFBE9E7, 0xB42318, 0.45, 0xDB908A},
        {0xE9A33A, 0xFFFFFF, 0.3, 0xF0BF75},
        {0x102030, 0x405060, 0.0, 0x102030},
        {0x102030, 0x405060, 1.0, 0x405060},
        {0x102030, 0x405060, 7.5, 0x405060},  // t above 1 is 1
        {0x000000, 0x010101, 0.5, 0x010101},  // halves round away from zero
        {0x010101, 0x000000, 0.5, 0x010101},
        {0x808080, 0xFFFFFF, -2.0, 0x000000},     // extrapolation clamps at 0
        {0xFF000000, 0xFF000000, 0.5, 0x000000},  // the top byte is always 0
        {0x112233, 0xFFFFFF, std::numeric_limits<double>::quiet_NaN(), 0x112233},
        {0x112233, 0xFFFFFF, -std::numeric_limits<double>::infinity(), 0x000000},
        {0x112233, 0x445566, std::numeric_limits<double>::infinity(), 0x445566},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blend(c.a, c.b, c.t), c.out) << std::hex << c.a << ' ' << c.b << ' ' << c.t;
}

}  // namespace
}  // namespace vesk::paint

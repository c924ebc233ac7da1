#include "ui/font_metrics.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace vesk {
namespace {

TEST(FontHeight, MatchesTheFontSetAtCommonDpis) {
    struct Case {
        std::uint32_t dpi;
        std::array<std::int32_t, FONT_COUNT> heights;
    };
    const Case cases[] = {
        {0, {-7, -7, -6, -6, -8, -17, -8}},
        {48, {-7, -7, -6, -6, -8, -17, -8}},
        {96, {-13, -13, -12, -12, -16, -34, -16}},
        {144, {-20, -20, -18, -17, -24, -51, -24}},
    };
    for (const auto& c : cases)
        for (std::size_t i = 0; i < FONT_COUNT; ++i)
            EXPECT_EQ(font_height(FONT_SPECS[i].size, c.dpi), c.heights[i])
                << FONT_SPECS[i].role << " " << c.dpi;
    EXPECT_EQ(font_height(0.2, 96), -1);  // never a zero height, which would mean the default size
}

}  // namespace
}  // namespace vesk

/*
 * Checks the font height worked out from a role's size and the DPI, which is negative throughout.
 */
#include "ui/font_metrics.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>

namespace vesk::ui {
namespace {

TEST(FontHeight, MatchesTheFontSetAtCommonDpis) {
    struct Case {
        FontRole role;
        std::array<std::int32_t, 4> heights;  // at 0, 48, 96 and 144 DPI
    };
    using enum FontRole;
    // A DPI of 0 gives the same heights as 48. Above that they grow with the DPI: Body is 13 at 96
    // and 20 at 144.
    const Case cases[] = {
        {Body, {-7, -7, -13, -20}},     {BodyStrong, {-7, -7, -13, -20}}, {Small, {-6, -6, -12, -18}},
        {Heading, {-6, -6, -12, -17}},  {Title, {-8, -8, -16, -24}},      {Hero, {-17, -17, -34, -51}},
        {Subtitle, {-8, -8, -16, -24}},
    };
    // A role added to the font set without a row here stops the build.
    static_assert(std::size(cases) == FONT_COUNT);
    constexpr std::uint32_t dpis[] = {0, 48, 96, 144};
    for (const auto& c : cases) {
        EXPECT_EQ(font_spec(c.role).role, c.role);
        for (std::size_t i = 0; i < std::size(dpis); ++i)
            EXPECT_EQ(font_height(font_spec(c.role).size, dpis[i]), c.heights[i])
                << font_spec(c.role).name << " " << dpis[i];
    }
    EXPECT_EQ(font_height(0.2, 96), -1);  // never a zero height, which would mean the default size
}

}  // namespace
}  // namespace vesk::ui

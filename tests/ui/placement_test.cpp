#include "ui/placement.h"

#include <gtest/gtest.h>

#include "ui/scale.h"

namespace vesk::ui {
namespace {

// A frame like Windows 10's at 96 DPI: 8 px borders, a 31 px caption.
OuterSize frame96(std::int32_t w, std::int32_t h) {
    return {w + 16, h + 39};
}

TEST(InitialPlacement, Examples) {
    struct Case {
        Rect work;
        std::uint32_t dpi;
        std::int32_t client_w, client_h;
        std::int32_t x, y;
    };
    const Case cases[] = {
        // Preferred size, centred.
        {{0, 0, 1920, 1040}, 96, 1060, 720, (1920 - 1076) / 2, (1040 - 759) / 2},
        // 648 high at first; the frame makes it 687 > 680, so 7 come off the client: 641.
        {{0, 0, 1280, 680}, 96, 1060, 641, (1280 - 1076) / 2, 0},
        // A work area smaller than the minimum: first the whole area, then shrunk by the overflow.
        {{0, 0, 600, 450}, 96, 584, 411, 0, 0},
    };
    for (const auto& c : cases) {
        const WindowPlacement p =
            initial_placement(c.work, c.dpi, [](auto w, auto h) { return frame96(w, h); });
        EXPECT_EQ(p.client_width, c.client_w) << c.work.right;
        EXPECT_EQ(p.client_height, c.client_h) << c.work.right;
        EXPECT_EQ(p.x, c.x) << c.work.right;
        EXPECT_EQ(p.y, c.y) << c.work.right;
    }
    // Floors: with a thick frame 560 x 400 stop the shrinking, and the window, still too large,
    // starts at the work area's corner.
    const WindowPlacement p = initial_placement({100, 50, 700, 500}, 96, [](auto w, auto h) {
        return OuterSize{w + 100, h + 100};
    });
    EXPECT_EQ(p.client_width, 560);
    EXPECT_EQ(p.client_height, 400);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 50);
}

TEST(InitialPlacement, ScalesWithTheSystemDpi) {
    const auto frame = [](std::int32_t w, std::int32_t h) { return OuterSize{w + 24, h + 58}; };
    const WindowPlacement p = initial_placement({0, 0, 3840, 2160}, 144, frame);
    EXPECT_EQ(p.client_width, 1590);
    EXPECT_EQ(p.client_height, 1080);
    // The margin (48) and the minimum (1140 x 780) at 144 DPI.
    const WindowPlacement small = initial_placement({0, 0, 1600, 1000}, 144, frame);
    EXPECT_EQ(small.client_width, 1552);  // min(1590, 1600 - 48)
    EXPECT_EQ(small.client_height, 942);  // 952 first, then the 58 px frame overflows by 10
    const WindowPlacement tiny_dpi = initial_placement({0, 0, 1920, 1040}, 10, frame96);
    EXPECT_EQ(tiny_dpi.client_width, scale(1060, 48));
}

TEST(InitialPlacement, DegenerateAreasAndFramesStayPositive) {
    const WindowPlacement p = initial_placement({10, 10, 10, 10}, 96, [](auto, auto) {
        return OuterSize{0, -5};
    });
    EXPECT_GE(p.client_width, 1);
    EXPECT_GE(p.client_height, 1);
    EXPECT_EQ(p.outer_width, 1);
    EXPECT_EQ(p.outer_height, 1);
}

}  // namespace
}  // namespace vesk::ui

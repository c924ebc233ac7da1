/*
 * Runs the drawing primitives on small in-memory canvases and checks the pixels and the device
 * context they leave behind. Two tables of named calls, one with ordinary and one with degenerate
 * input, feed the general tests: state is unchanged, nothing is drawn for degenerate input, and a
 * null context is accepted. The remaining tests take one primitive each and pin down its edges by
 * reading single pixels or counting a colour. Each canvas starts out white, so an untouched pixel
 * can be told from a drawn one.
 */
#include "platform_win/paint/primitives.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "canvas.h"
#include "dc_state.h"
#include "platform_win/paint/gdi_handles.h"

namespace vesk::paint {
namespace {

using testing::Canvas;
using testing::DcState;
using testing::WHITE;

constexpr Color RED = 0xFF0000;
constexpr Color BLUE = 0x0000FF;
// DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand from
// turning into an underline.
constexpr UINT TEXT_FLAGS = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_CENTER;

// The context is a parameter of the stored function, so the same entry can run on a fresh canvas
// or on null. The name only labels a failed expectation.
struct Call {
    const char* name;
    std::function<void(HDC)> draw;
};

// Every primitive with ordinary input and with the degenerate input that must draw nothing.
std::vector<Call> ordinary_calls() {
    return {
        {"fill_rect",
         [](HDC dc) {
             fill_rect(dc, Rect{10, 10, 50, 50}, RED);
         }},
        {"round_rect",
         [](HDC dc) {
             round_rect(dc, Rect{10, 10, 90, 60}, 8, solid_fill(RED), solid_pen(BLUE, 2));
         }},
        {"round_rect hollow",
         [](HDC dc) {
             round_rect(dc, Rect{10, 10, 90, 60}, 8, NO_FILL, solid_pen(BLUE, 1));
         }},
        {"round_rect no pen",
         [](HDC dc) {
             round_rect(dc, Rect{10, 10, 90, 60}, 8, solid_fill(RED), NO_PEN);
         }},
        {"draw_line", [](HDC dc) { draw_line(dc, 5, 5, 100, 80, BLUE, 3); }},
        {"draw_polyline",
         [](HDC dc) {
             const Point pts[] = {{5, 5}, {50, 90}, {90, 20}};
             draw_polyline(dc, pts, BLUE, 2);
         }},
        {"fill_polygon",
         [](HDC dc) {
             const Point pts[] = {{10, 10}, {90, 10}, {50, 80}};
             fill_polygon(dc, pts, RED);
         }},
        {"fill_ellipse",
         [](HDC dc) {
             fill_ellipse(dc, Rect{20, 20, 60, 50}, RED);
         }},
        {"draw_text",
         [](HDC dc) {
             // The two escaped bytes are one middle dot in UTF-8, so this entry also takes the
             // conversion of non-ASCII text.
             draw_text(dc, "Vesk \xC2\xB7 disk", Rect{0, 0, 150, 40}, nullptr, RED, TEXT_FLAGS);
         }},
        {"draw_text ellipsis",
         [](HDC dc) {
             // DT_MODIFYSTRING lets DrawText write the shortened path back into its text buffer,
             // so this entry covers a call that changes the text as well as drawing it.
             draw_text(dc, "C:\\a very long folder name\\that does not fit", Rect{0, 0, 60, 20}, nullptr, RED,
                       DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
         }},
        {"text_width", [](HDC dc) { (void)text_width(dc, "Vesk", nullptr); }},
        {"a saved_dc scope", [](HDC dc) { const saved_dc keep(dc); }},
        {"clip_to inside a saved_dc scope",
         [](HDC dc) {
             // clip_to leaves its clip in place, so the entry needs this scope: without the
             // restore at its end the state comparison would see a narrowed context.
             const saved_dc keep(dc);
             clip_to(dc, Rect{0, 0, 20, 20});
         }},
    };
}

std::vector<Call> degenerate_calls() {
    // In order: all zero, no width, no height, inverted, and inverted at the limits. In the last
    // one right minus left wraps to 1 in 32 bits, so a test of the subtracted width would take it
    // for a real rectangle.
    const Rect empties[] = {Rect{}, Rect{10, 10, 10, 50}, Rect{10, 10, 50, 10}, Rect{50, 50, 10, 10},
                            Rect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}};
    std::vector<Call> calls;
    for (const Rect& r : empties) {
        // The rectangle is captured by value because the call runs after this function has
        // returned and the array is gone.
        calls.push_back({"fill_rect empty", [r](HDC dc) { fill_rect(dc, r, RED); }});
        calls.push_back(
            {"round_rect empty", [r](HDC dc) { round_rect(dc, r, 4, solid_fill(RED), solid_pen(BLUE, 3)); }});
        calls.push_back({"fill_ellipse empty", [r](HDC dc) { fill_ellipse(dc, r, RED); }});
        calls.push_back(
            {"draw_text empty rect", [r](HDC dc) { draw_text(dc, "x", r, nullptr, RED, TEXT_FLAGS); }});
    }
    calls.push_back({"draw_text empty text", [](HDC dc) {
                         draw_text(dc, "", Rect{0, 0, 100, 100}, nullptr, RED, TEXT_FLAGS);
                     }});
    // Two points enclose no area, so not even a line between them may appear.
    calls.push_back({"fill_polygon two points", [](HDC dc) {
                         const Point pts[] = {{10, 10}, {90, 90}};
                         fill_polygon(dc, pts, RED);
                     }});
    calls.push_back({"fill_polygon none", [](HDC dc) { fill_polygon(dc, {}, RED); }});
    calls.push_back({"draw_polyline one point", [](HDC dc) {
                         const Point pts[] = {{10, 10}};
                         draw_polyline(dc, pts, RED, 2);
                     }});
    // The expectation sits inside the call, so it is checked in both tests that run this table.
    calls.push_back({"text_width empty", [](HDC dc) { EXPECT_EQ(text_width(dc, "", nullptr), 0); }});
    return calls;
}

TEST(Primitives, LeaveTheDcAsTheyFoundIt) {
    std::vector<Call> calls = ordinary_calls();
    // The temporary table lives until the loop ends, so moving its entries out is fine here.
    for (Call& c : degenerate_calls()) calls.push_back(std::move(c));
    for (const Call& call : calls) {
        // A new canvas for each call keeps a state left behind by one primitive from being blamed
        // on the next.
        Canvas canvas;
        ASSERT_TRUE(canvas.ok());
        const DcState before = DcState::of(canvas.dc());
        call.draw(canvas.dc());
        EXPECT_EQ(DcState::of(canvas.dc()), before) << call.name;
    }
}

TEST(Primitives, DegenerateInputDrawsNothing) {
    for (const Call& call : degenerate_calls()) {
        Canvas canvas;
        // The whole picture is compared, so a stray pixel anywhere fails, not just one near the
        // rectangle.
        const auto before = canvas.pixels();
        call.draw(canvas.dc());
        EXPECT_EQ(canvas.pixels(), before) << call.name;
    }
}

TEST(Primitives, NullDcIsANoOp) {
    // The ordinary calls have no expectations of their own; they pass by returning without a
    // crash. Only the results that can be read are asserted below.
    for (const Call& call : ordinary_calls()) call.draw(nullptr);
    EXPECT_FALSE(saved_dc(nullptr).saved());
    EXPECT_EQ(text_width(nullptr, "Vesk", nullptr), 0);
    clip_to(nullptr, Rect{0, 0, 1, 1});
}

TEST(FillRect, FillsExactlyTheRectangle) {
    Canvas canvas;
    fill_rect(canvas.dc(), Rect{10, 20, 30, 25}, RED);
    // 30 - 10 = 20 columns by 25 - 20 = 5 rows. The count shows the inside is full, the single
    // pixels around it show that nothing spills over.
    EXPECT_EQ(canvas.count(Rect{10, 20, 30, 25}, RED), 20 * 5);
    EXPECT_EQ(canvas.at(9, 22), WHITE);
    EXPECT_EQ(canvas.at(30, 22), WHITE);  // right and bottom are exclusive
    EXPECT_EQ(canvas.at(15, 25), WHITE);
}

TEST(RoundRect, FillsOutlinesAndClampsTheRadius) {
    {
        Canvas canvas;
        // The outline lies inside the rectangle: with right 90 and bottom 60, the last blue column
        // is 89 and the last blue row is 59.
        round_rect(canvas.dc(), Rect{10, 10, 90, 60}, 0, solid_fill(RED), solid_pen(BLUE, 1));
        EXPECT_EQ(canvas.at(50, 35), RED);
        EXPECT_EQ(canvas.at(10, 10), BLUE);  // square corner
        EXPECT_EQ(canvas.at(89, 35), BLUE);
        EXPECT_EQ(canvas.at(50, 59), BLUE);
        EXPECT_EQ(canvas.at(90, 35), WHITE);
    }
    {
        // A radius beyond half the height gives a capsule, not a distorted shape.
        Canvas huge, half;
        // The rectangle is 20 high, so any radius above 10 must draw the same as 10. INT32_MAX
        // would also overflow if it were doubled before being clamped.
        round_rect(huge.dc(), Rect{10, 10, 90, 30}, INT32_MAX, solid_fill(RED), NO_PEN);
        round_rect(half.dc(), Rect{10, 10, 90, 30}, 10, solid_fill(RED), NO_PEN);
        EXPECT_EQ(huge.pixels(), half.pixels());
        EXPECT_EQ(huge.at(50, 20), RED);
        EXPECT_EQ(huge.at(10, 10), WHITE);
        // The corner arc is centred near (20, 20). This pixel is 9 away in both directions, about
        // 12.7 in all, and so outside the radius of 10.
        EXPECT_EQ(huge.at(11, 11), WHITE);
    }
    {
        // A negative radius is a square corner.
        Canvas negative, zero;
        round_rect(negative.dc(), Rect{10, 10, 90, 30}, -5, solid_fill(RED), solid_pen(BLUE, 1));
        round_rect(zero.dc(), Rect{10, 10, 90, 30}, 0, solid_fill(RED), solid_pen(BLUE, 1));
        EXPECT_EQ(negative.pixels(), zero.pixels());
    }
    {
        Canvas canvas;
        round_rect(canvas.dc(), Rect{10, 10, 90, 60}, 6, NO_FILL, solid_pen(BLUE, 0));  // width 0 draws 1 px
        EXPECT_EQ(canvas.at(50, 35), WHITE);
        EXPECT_EQ(canvas.at(50, 10), BLUE);
        // The row below the outline is still white, so the pen is exactly one pixel wide and the
        // hollow inside stays untouched.
        EXPECT_EQ(canvas.at(50, 11), WHITE);
    }
}

TEST(DrawLine, LeavesOutTheEndPoint) {
    Canvas canvas;
    draw_line(canvas.dc(), 10, 40, 60, 40, BLUE, 1);
    // Columns 10 to 59 make 50 pixels; column 60 is the end point and stays white.
    EXPECT_EQ(canvas.count(Rect{10, 40, 60, 41}, BLUE), 50);
    EXPECT_EQ(canvas.at(60, 40), WHITE);
    EXPECT_EQ(canvas.at(30, 39), WHITE);

    Canvas thick;
    draw_line(thick.dc(), 10, 40, 60, 40, BLUE, 5);
    // A width of 5 is centred on row 40 and so covers rows 38 to 42.
    EXPECT_EQ(thick.at(30, 38), BLUE);
    EXPECT_EQ(thick.at(30, 42), BLUE);
}

TEST(FillPolygon, FillsWithoutOutline) {
    Canvas canvas;
    const Point pts[] = {{10, 10}, {90, 10}, {50, 80}};
    fill_polygon(canvas.dc(), pts, RED);
    EXPECT_EQ(canvas.at(50, 30), RED);
    // At row 60 the left edge of the triangle is near x = 38.6, so this point is outside it
    // although it lies within the bounding box.
    EXPECT_EQ(canvas.at(20, 60), WHITE);
}

TEST(DrawText, DrawsInsideItsRectangleInTheColour) {
    Canvas canvas;
    draw_text(canvas.dc(), "Vesk", Rect{20, 20, 120, 60}, nullptr, RED, TEXT_FLAGS);
    // The bound is low because the number of pixels in the exact text colour depends on the font.
    EXPECT_GT(canvas.count(Rect{20, 20, 120, 60}, RED), 10);
    // Transparent: the background around the glyphs keeps its colour.
    EXPECT_GT(canvas.count(Rect{20, 20, 120, 60}, WHITE), 100 * 40 / 2);
    EXPECT_EQ(canvas.count(Rect{0, 0, 200, 20}, WHITE), 200 * 20);
    // Everything above row 20 and from row 60 down must be white, so no part of a glyph leaves the
    // rectangle vertically.
    EXPECT_EQ(canvas.count(Rect{0, 60, 200, 200}, WHITE), 200 * 140);
}

// Only the order of the widths is checked, as the exact numbers depend on the font.
TEST(TextWidth, GrowsWithTheText) {
    Canvas canvas;
    const std::int32_t one = text_width(canvas.dc(), "Vesk", nullptr);
    const std::int32_t two = text_width(canvas.dc(), "VeskVesk", nullptr);
    EXPECT_GT(one, 0);
    EXPECT_GT(two, one);
    // Non-ASCII text is measured as UTF-16, not as bytes: an ellipsis is one character.
    EXPECT_LT(text_width(canvas.dc(), "\xE2\x80\xA6", nullptr), text_width(canvas.dc(), "...", nullptr) * 2);
}

TEST(ClipTo, NarrowsAndAnEmptyRectangleClipsEverything) {
    {
        Canvas canvas;
        {
            // The inner scope ends the guard before the checks, so the clip is gone again when the
            // second fill runs.
            const saved_dc keep(canvas.dc());
            ASSERT_TRUE(keep.saved());
            clip_to(canvas.dc(), Rect{0, 0, 50, 50});
            fill_rect(canvas.dc(), Rect{0, 0, 100, 100}, RED);
        }
        EXPECT_EQ(canvas.at(49, 49), RED);
        EXPECT_EQ(canvas.at(50, 10), WHITE);
        fill_rect(canvas.dc(), Rect{0, 0, 100, 100}, BLUE);  // the clip went with the restore
        EXPECT_EQ(canvas.at(99, 99), BLUE);
    }
    // An empty clip has to shut out all drawing. If it were taken to mean no clip, the fill over
    // the whole canvas would show at once.
    for (const Rect& empty : {Rect{}, Rect{80, 80, 20, 20}, Rect{10, 10, 10, 90}}) {
        Canvas canvas;
        const auto before = canvas.pixels();
        {
            const saved_dc keep(canvas.dc());
            clip_to(canvas.dc(), empty);
            fill_rect(canvas.dc(), Rect{0, 0, 200, 200}, RED);
        }
        EXPECT_EQ(canvas.pixels(), before);
    }
}

}  // namespace
}  // namespace vesk::paint

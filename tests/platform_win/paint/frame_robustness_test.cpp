// Frames from odd snapshots: ids outside the tree, empty rectangles, absurd offsets, no DC; and what a
// frame leaves behind in the DC and in the process's GDI objects.
#include <gtest/gtest.h>

#include <vector>

#include "dc_state.h"
#include "frame_test_support.h"
#include "gdi_count.h"
#include "platform_win/paint/buttons_paint.h"
#include "platform_win/paint/gdi_handles.h"
#include "platform_win/paint/panes.h"
#include "platform_win/paint/scrollbar.h"
#include "platform_win/paint/treemap_paint.h"
#include "ui/scale.h"
#include "ui/scroll.h"

namespace vesk::paint {

using ui::AppState;
using ui::compute_layout;
using ui::list_row_height;
using ui::max_scroll;
using ui::scale;
using ui::Theme;
using ui::tree_row_height;
using ui::TreeRow;
using ui::ViewMode;

namespace {

using testing::gdi_headroom;
using testing::gdi_objects;

using testing::fonts_for;
using testing::Frame;
using testing::paint;

// The model, the layout and the pixel loops must all use this one size, or a frame would be
// checked against rectangles it wasn't laid out for.
constexpr std::int32_t W = 1280, H = 800;

PaintModel results_model(const AppState& state) {
    return testing::fixture_model(state, &fonts_for(96), W, H);
}

// Puts an id that isn't in the tree ahead of folder 0. Colours at fixed offsets from the row's
// left edge tell which parts were drawn: the triangle around 14 px, the icon between 23 and 39 px,
// a name from 50 px on.
TEST(FrameRobustness, ATreeRowOutsideTheTreeDrawsOnlyItsTriangleAndIcon) {
    AppState state = testing::results_state(false);
    const Theme& t = state.theme;
    state.tree_rows = {TreeRow{999, 0, true, false}, TreeRow{0, 0, true, true}};
    const Frame f = paint(state, results_model(state));
    const Rect r = f.layout.tree_rows;
    const std::int32_t rh = tree_row_height(96);
    // The collapsed triangle, centred at (cx, cy), in the secondary text colour; no text after the icon.
    EXPECT_EQ(f.at(r.left + 8 + 6, r.top + rh / 2), t.text_secondary);
    EXPECT_GT(f.count(Rect{r.left + 23, r.top, r.left + 39, r.top + rh}, t.folder_body), 0);
    EXPECT_EQ(f.other_than(Rect{r.left + 50, r.top + 1, r.right - 2, r.top + rh}, t.tree_card), 0);
    // The next row is the folder in view and is drawn as usual.
    EXPECT_EQ(f.at(r.left + 6, r.top + rh + rh / 2), t.row_selected);
}

// Paints the same state with selection 1000 and with none, then compares pixels. Counting the
// highlight colour alone would miss any other mark left by the bad index.
TEST(FrameRobustness, ASelectionOutsideTheListHighlightsNothing) {
    AppState state = testing::results_state(false);
    state.list_selection = 1000;
    const Frame f = paint(state, results_model(state));
    state.list_selection.reset();
    const Frame none = paint(state, results_model(state));
    EXPECT_EQ(f.count(f.layout.list_rows, state.theme.row_selected), 0);
    const Rect& card = f.layout.list_card;
    // Runs on past the list to the bottom of the treemap card, so a mark on a tile would show up
    // as well. ASSERT_EQ stops at the first differing pixel instead of reporting thousands.
    for (std::int32_t y = card.top; y < f.layout.treemap_card.bottom; ++y)
        for (std::int32_t x = card.left; x < card.right; ++x)
            ASSERT_EQ(f.at(x, y), none.at(x, y)) << x << "," << y;
}

// The state keeps the oversized offset of 2^30, so the limit has to be applied while painting. The
// two frames would match trivially if the list didn't scroll, hence the check that the largest
// offset is above 0.
TEST(FrameRobustness, OffsetsPastTheEndAreDrawnAsTheLargestOffset) {
    AppState state = testing::results_state(false);
    const Layout layout = compute_layout(state, W, H);
    const std::int32_t most = max_scroll(state.list_rows.size(), list_row_height(96), layout.list_rows);
    ASSERT_GT(most, 0) << "the fixture list should scroll";
    state.list_scroll = most;
    const Frame a = paint(state, results_model(state));
    state.list_scroll = 1 << 30;
    const Frame b = paint(state, results_model(state));
    for (std::int32_t y = layout.list_card.top; y < layout.list_card.bottom; y += 1)
        for (std::int32_t x = layout.list_card.left; x < layout.list_card.right; x += 1)
            ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
    // The scrollbar thumb sits at the bottom of its track.
    const std::int32_t track_x = layout.list_card.right - scale(9, 96) + 1;
    EXPECT_EQ(a.at(track_x, layout.list_rows.bottom - scale(3, 96) - 6), state.theme.scroll_thumb);
    // The same column near the top still shows bare track, so the thumb has really moved down and
    // doesn't just fill the track.
    EXPECT_EQ(a.at(track_x, layout.list_rows.top + scale(2, 96) + 6), state.theme.scroll_track);
}

TEST(FrameRobustness, AnEmptyFolderShowsItsMessageAndNoScrollbarOrTiles) {
    AppState state = testing::results_state(false);
    state.list_rows.clear();
    state.list_selection.reset();
    const Theme& t = state.theme;
    const Frame f = paint(state, results_model(state));
    // Both panes write their message in the secondary text colour, so finding it proves that text
    // was drawn, though not which text.
    EXPECT_GT(f.count(f.layout.list_rows, t.text_secondary), 0);
    EXPECT_GT(f.count(f.layout.treemap_area, t.text_secondary), 0);  // "Nothing to map here."
    for (Color c : t.cell_colors) EXPECT_EQ(f.count(f.layout.treemap_area, c), 0);
    // Counts over the whole card, since the scrollbar lies close to the card's right edge.
    EXPECT_EQ(f.count(f.layout.list_card, t.scroll_thumb), 0);
}

TEST(FrameRobustness, EmptyRectanglesDrawNothingButTheBackground) {
    const AppState state = testing::results_state(true);
    // The bitmap takes its size from the model and not from the layout, so it is still 1280 × 800
    // and the whole client can be checked.
    Layout empty;  // every rectangle zero
    empty.mode = ViewMode::Results;
    const Frame f = paint(results_model(state), empty);
    EXPECT_EQ(f.other_than(Rect{0, 0, W, H}, state.theme.background), 0);

    // A 1 × 1 client.
    const PaintModel tiny = testing::fixture_model(state, &fonts_for(96), 1, 1);
    const Frame one = paint(tiny, compute_layout(state, 1, 1));
    EXPECT_EQ(one.at(0, 0), state.theme.background);
}

// State and model both claim Results while there is no tree. Only the number of non-background
// pixels is compared with the idle frame, not their places; the accent colour on the first welcome
// button keeps two blank frames from passing.
TEST(FrameRobustness, ResultsWithoutATreeFallBackToTheWelcomeScreen) {
    const AppState idle = testing::idle_state(false);
    AppState state = testing::idle_state(false);
    state.mode = ViewMode::Results;  // no tree
    PaintModel model = testing::fixture_model(state, &fonts_for(96), W, H);
    model.mode = ViewMode::Results;
    const Frame a = paint(state, model);
    const Frame b = paint(idle, testing::fixture_model(idle, &fonts_for(96), W, H));
    EXPECT_EQ(a.other_than(Rect{0, 0, W, H}, idle.theme.background),
              b.other_than(Rect{0, 0, W, H}, idle.theme.background));
    EXPECT_GT(a.count(a.layout.welcome_buttons.at(0).rect, idle.theme.accent), 0);
}

// Without a DC nothing is drawn, and nothing created for drawing is left behind.
TEST(FrameRobustness, NoDcIsANoOp) {
    const AppState state = testing::results_state(false);
    const PaintModel model = results_model(state);
    const Layout layout = compute_layout(state, W, H);
    // The baselines come after the model is built: the first use of fonts_for creates fonts that
    // live until the process ends, and they would otherwise look like a leak.
    const DWORD before = gdi_objects();
    const std::size_t room = gdi_headroom();
    paint_frame(nullptr, model, layout);
    paint_tree_pane(nullptr, model, layout);
    paint_list_pane(nullptr, model, layout);
    paint_treemap(nullptr, model, layout);
    draw_button(nullptr, model, ButtonId::Stop, "Stop", Rect{0, 0, 100, 30}, true, true, true);
    draw_scrollbar(nullptr, Rect{0, 0, 4, 100}, 1000, 100, 50, 0, 0, 96);
    EXPECT_EQ(gdi_objects(), before);
    EXPECT_EQ(gdi_headroom(), room);
}

TEST(FrameRobustness, NoFontsStillPaintsTheShapes) {
    const AppState state = testing::results_state(false);
    const PaintModel model = testing::fixture_model(state, nullptr, W, H);
    const Frame f = paint(state, model);
    // The bitmap starts out entirely in UNPAINTED, so a count of zero shows that the whole client
    // was covered even without fonts.
    EXPECT_EQ(f.count(Rect{0, 0, W, H}, testing::UNPAINTED), 0);
    EXPECT_GT(f.count(f.layout.list_rows, state.theme.row_selected), 0);
}

// Every view, twice over, the way the window paints it.
void paint_all_views(HDC dc, const std::vector<AppState>& states) {
    for (const AppState& state : states) {
        const PaintModel model = testing::fixture_model(state, &fonts_for(96), W, H, 425);
        paint_frame(dc, model, compute_layout(state, W, H));
    }
}

// The thousand frames of the leak test are these four views times 250 rounds, so adding a view
// here changes that total.
std::vector<AppState> all_views() {
    std::vector<AppState> v;
    v.push_back(testing::idle_state(false));
    v.push_back(testing::idle_state(true, 96, true));
    v.push_back(testing::scanning_state(false, 96, true));
    v.push_back(testing::results_state(true));
    return v;
}

// Sets a font, text colour and pen position that differ from a DC's defaults. A frame that reset
// the DC to defaults, instead of restoring what it found, then fails the comparison.
TEST(FrameResources, AFrameLeavesTheDcAsItFoundIt) {
    auto bitmap = OffscreenBitmap::create(W, H);
    ASSERT_TRUE(bitmap);
    HDC dc = bitmap->dc();
    const unique_font font(CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, L"Courier New"));
    // Declared after the font so that it is destroyed first: the font must be out of the DC before
    // its handle is deleted.
    const select_guard keep(dc, font.get());
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkMode(dc, OPAQUE);
    MoveToEx(dc, 3, 4, nullptr);
    const testing::DcState before = testing::DcState::of(dc);
    paint_all_views(dc, all_views());
    EXPECT_EQ(testing::DcState::of(dc), before);
}

TEST(FrameResources, AThousandFramesDoNotGrowTheGdiObjectCount) {
    auto bitmap = OffscreenBitmap::create(W, H);
    ASSERT_TRUE(bitmap);
    const std::vector<AppState> states = all_views();
    paint_all_views(bitmap->dc(), states);  // the first frame may create lasting stock objects
    // Taken after the warm-up pass, when the bitmap, the shared fonts and any stock objects
    // already exist. One object lost per frame would then show as a difference of 1000.
    const DWORD before = gdi_objects();
    const std::size_t room = gdi_headroom();
    for (int i = 0; i < 250; ++i) paint_all_views(bitmap->dc(), states);  // 1000 frames
    EXPECT_EQ(gdi_objects(), before);
    EXPECT_EQ(gdi_headroom(), room);
}

}  // namespace
}  // namespace vesk::paint

// Whole frames painted from fixture states, probed at the rectangles of the layout. Probes sit inside
// shapes, away from their edges and from text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/squarify.h"
#include "frame_test_support.h"
#include "platform_win/paint/paint_geometry.h"
#include "platform_win/paint/primitives.h"
#include "platform_win/paint_rules/color.h"
#include "ui/scale.h"
#include "ui/start_folder.h"

namespace vesk::paint {

using ui::AppState;
using ui::ButtonId;
using ui::ButtonRect;
using ui::cell_color;
using ui::compute_layout;
using ui::HitTarget;
using ui::list_row_height;
using ui::ListColumn;
using ui::ListRow;
using ui::scale;
using ui::Theme;
using ui::tree_row_height;
using ui::treemap_rows;

namespace {

using testing::fonts_for;
using testing::Frame;
using testing::paint;

struct Variant {
    bool dark;
    std::uint32_t dpi;
};

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique;
// {true, 144} gives "Dark144".
std::string name_of(const ::testing::TestParamInfo<Variant>& info) {
    return std::string(info.param.dark ? "Dark" : "Light") + std::to_string(info.param.dpi);
}

// Each test builds a state, turns it into a model and paints that into a frame, then reads single
// pixels or counts colours at rectangles from the layout. Hover and sorting are changed on the
// model alone; what comes from the state, such as the selection, needs a new model.
class FramePaint : public ::testing::TestWithParam<Variant> {
protected:
    // Pixels of the client area, not scaled by the DPI, so fewer rows fit in the 144 DPI variants.
    static constexpr std::int32_t W = 1280, H = 800;
    bool dark() const { return GetParam().dark; }
    std::uint32_t dpi() const { return GetParam().dpi; }
    std::int32_t s(double v) const { return scale(v, dpi()); }
    const Fonts* fonts() const { return &fonts_for(dpi()); }

    AppState results() const { return testing::results_state(dark(), dpi()); }
    PaintModel model_of(const AppState& state) const { return testing::fixture_model(state, fonts(), W, H); }
    PaintModel scanning(const AppState& state, std::uint64_t ms) const {
        return testing::fixture_model(state, fonts(), W, H, ms);
    }
};

// Rounds down: a top of 10 and a height of 5 give 12.
static std::int32_t mid_y(const Rect& r) {
    return static_cast<std::int32_t>(r.top + r.height() / 2);
}

// Looks for pixels that still have the marker colour after painting. A single one means that some
// part of the window was left to whatever was there before.
TEST_P(FramePaint, EveryViewCoversTheWholeClientArea) {
    const AppState idle = testing::idle_state(dark(), dpi());
    const AppState notice = testing::idle_state(dark(), dpi(), true);
    const AppState scan = testing::scanning_state(dark(), dpi());
    const AppState res = results();
    const Rect all{0, 0, W, H};
    EXPECT_EQ(paint(idle, model_of(idle)).count(all, testing::UNPAINTED), 0);
    EXPECT_EQ(paint(notice, model_of(notice)).count(all, testing::UNPAINTED), 0);
    // At 425 ms the activity segment is under way, away from both ends of its bar.
    EXPECT_EQ(paint(scan, scanning(scan, 425)).count(all, testing::UNPAINTED), 0);
    EXPECT_EQ(paint(res, model_of(res)).count(all, testing::UNPAINTED), 0);
}

TEST_P(FramePaint, TreeHighlightsTheFolderInView) {
    const AppState state = results();
    const Theme& t = state.theme;
    PaintModel model = model_of(state);
    const Rect rows = compute_layout(state, W, H).tree_rows;
    const std::int32_t rh = tree_row_height(dpi());
    // Both probes are the third pixel inside the s(4) margin. The right one subtracts 3 rather
    // than 2 because a rectangle's right edge is exclusive.
    const std::int32_t left = rows.left + s(4) + 2, right = rows.right - s(4) - 3;
    auto row_y = [&](int i) { return rows.top + i * rh + rh / 2; };

    Frame f = paint(state, model);
    EXPECT_EQ(f.at(left, row_y(0)), t.row_selected);
    EXPECT_EQ(f.at(right, row_y(0)), t.row_selected);
    EXPECT_EQ(f.at(left, row_y(1)), t.tree_card);
    // The root is expanded: a downward triangle in the primary text colour, centred at (cx, cy).
    const std::int32_t cx = rows.left + s(8) + s(6);
    EXPECT_EQ(f.at(cx, row_y(0)), t.text);

    // Hover marks another row; on the folder in view the selection colour wins.
    model.hover = HitTarget::tree_row(1);
    f = paint(state, model);
    EXPECT_EQ(f.at(left, row_y(1)), t.row_hover);
    // The same model goes on being used, so this also shows that the hover of row 1 leaves no
    // trace once it has moved.
    model.hover = HitTarget::tree_row(0);
    f = paint(state, model);
    EXPECT_EQ(f.at(left, row_y(0)), t.row_selected);
    EXPECT_EQ(f.at(left, row_y(1)), t.tree_card);
}

// The fixture selects row 1, so rows 0 and 2 serve as its plain neighbours and row 2 is free to be
// hovered.
TEST_P(FramePaint, ListShowsTheSelectedAndHoveredRows) {
    const AppState state = results();
    const Theme& t = state.theme;
    PaintModel model = model_of(state);
    const Layout layout = compute_layout(state, W, H);
    const Rect rows = layout.list_rows;
    const std::int32_t rh = list_row_height(dpi());
    // Right-aligned numbers leave the left of their column free; the scrollbar covers the row's right end.
    const std::int32_t left = rows.left + s(6) + 3, right = layout.column_percent.left + 3;
    auto row_y = [&](int i) { return rows.top + i * rh + rh / 2; };

    Frame f = paint(state, model);
    EXPECT_EQ(f.at(left, row_y(1)), t.row_selected);
    EXPECT_EQ(f.at(right, row_y(1)), t.row_selected);
    EXPECT_EQ(f.at(left, row_y(0)), t.card);
    EXPECT_EQ(f.at(left, row_y(2)), t.card);

    model.hover = HitTarget::list_row(2);
    EXPECT_EQ(paint(state, model).at(left, row_y(2)), t.row_hover);
    // A hovered treemap tile lights up the list row of its item.
    model.hover = HitTarget::treemap_cell(3);
    EXPECT_EQ(paint(state, model).at(left, row_y(3)), t.row_hover);
    // Selection wins over hover here as it does in the tree.
    model.hover = HitTarget::list_row(1);
    EXPECT_EQ(paint(state, model).at(left, row_y(1)), t.row_selected);
}

// The arrow sits beside the header label, so its place depends on the label's width. The test
// measures that in the frame's own DC with the heading font, then probes the arrow's middle column
// near its wide base, where the accent must show, and just beyond its tip, where the card must.
TEST_P(FramePaint, SortArrowFollowsTheSortColumnAndDirection) {
    AppState state = results();
    const Theme& t = state.theme;
    PaintModel model = model_of(state);
    const Layout layout = compute_layout(state, W, H);
    auto label_width = [&](const Frame& f, const char* label) {
        return text_width(f.bitmap->dc(), label, fonts()->heading.get());
    };
    // Half the arrow's height and half its width. Adding `half` to the left corner reaches the
    // column of the tip.
    const std::int32_t d = s(5) / 2, half = s(8) / 2;

    Frame f = paint(state, model);  // Size, descending
    auto arrow = sort_arrow(layout.column_size, label_width(f, "Size"), true, true, dpi());
    ASSERT_TRUE(arrow);
    const std::int32_t ax = (*arrow)[0].x, mid = mid_y(layout.column_size);
    EXPECT_EQ(f.at(ax + half, mid - d + 1), t.accent);
    EXPECT_EQ(f.at(ax + half, mid + d + 1), t.card);  // below the tip

    // Only the header mark is under test: the model's flag changes while its rows stay in their
    // old order. The base is now at the bottom, so both probes swap sides.
    model.sort_descending = 0;
    f = paint(state, model);
    EXPECT_EQ(f.at(ax + half, mid + d - 1), t.accent);
    EXPECT_EQ(f.at(ax + half, mid - d - 1), t.card);  // above the tip

    // The direction stays ascending from the step above, so Name gets an arrow that points up.
    model.sort_column = ListColumn::Name;
    f = paint(state, model);
    arrow = sort_arrow(layout.column_name, label_width(f, "Name"), false, false, dpi());
    ASSERT_TRUE(arrow);
    EXPECT_EQ(f.at((*arrow)[0].x + half, mid + d - 1), t.accent);
    // The very pixel that was accent-coloured while Size was sorted in ascending order.
    EXPECT_EQ(f.at(ax + half, mid + d - 1), t.card);  // gone from Size
}

// With a previous scan the Change column has its header and a text in every folder row that changed
// (or is new), and nothing for files and unchanged folders; without one, no column at all.
TEST_P(FramePaint, ChangeColumnTextsOnlyWhereAFolderChanged) {
    const AppState state = testing::changes_state(dark(), dpi());
    const Theme& t = state.theme;
    const Frame f = paint(state, model_of(state));
    const Rect cell = f.layout.column_change;
    ASSERT_GT(cell.width(), 0);
    // The header is trimmed by two pixels at the top and bottom, so that lines along its edges do
    // not pass for text.
    EXPECT_GT(f.other_than(Rect{cell.left, cell.top + 2, cell.right, cell.bottom - 2}, t.card), 0)
        << "no header";
    const Rect rows = f.layout.list_rows;
    const std::int32_t rh = list_row_height(dpi());
    int texts = 0;
    for (std::size_t i = 0; i < state.list_rows.size(); ++i) {
        const std::int32_t top = rows.top + static_cast<std::int32_t>(i) * rh;
        // Stops at the first row that does not fit completely; how many rows are checked thus
        // depends on the DPI.
        if (top + rh > rows.bottom) break;
        const ListRow& row = state.list_rows[i];
        // The selected row has its own background. Measured against the card colour, its highlight
        // would count as text.
        const Color background = state.list_selection == i ? t.row_selected : t.card;
        const std::int64_t inked =
            f.other_than(Rect{cell.left, top + s(3), cell.right, top + rh - s(3)}, background);
        // The expectation comes from the row's data, not from a list of names, so a new folder
        // counts as changed just like one that grew or shrank.
        const bool changed = row.change.kind != FolderChange::Kind::Unchanged && row.change.bytes != 0;
        EXPECT_EQ(inked > 0, changed) << row.name;
        texts += changed ? 1 : 0;
    }
    // Guards against a loop that ends early or finds only unchanged rows. Projects is among them
    // because the growth of vesk was passed up to it.
    EXPECT_GE(texts, 4);  // Videos, Projects, Photos, Downloads, and Games where it is in view

    const AppState plain = results();
    EXPECT_EQ(compute_layout(plain, W, H).column_change, Rect{});
}

// Lays out the treemap again from the same rows and area as the painted frame, so each cell can be
// matched with its tile on the screen.
TEST_P(FramePaint, TreemapTilesAreFilledInOrderColoursAndTheSelectionIsOutlined) {
    const AppState state = results();
    const Theme& t = state.theme;
    const Layout layout = compute_layout(state, W, H);
    const Frame f = paint(state, model_of(state));
    const std::vector<TreemapCell> cells =
        layout_treemap(state.list_rows.size(), treemap_rows(state.list_rows), layout.treemap_area);
    ASSERT_GE(cells.size(), 8u);

    int probed = 0;
    for (const TreemapCell& cell : cells) {
        const auto tile = treemap_tile(cell.rect, dpi());
        // Tiles without a drawable shape or too small for a probe clear of edges and text are
        // skipped; the count at the end makes sure enough are left.
        if (!tile || tile->fill.width() < 8 || tile->fill.height() < 14) continue;
        // A cell without a row stands for no single list item and has a colour of its own.
        const Color fill = cell.row ? cell_color(t, cell.order) : t.cell_other;
        const std::int32_t y = mid_y(tile->fill);
        // Row 1 is the one results_state selects.
        if (cell.row && *cell.row == 1) {
            // The outline runs inside the tile's edge; inside it the tile's own colour again.
            const Rect band{tile->fill.left, y, tile->outline.left + tile->outline_width + 1, y + 1};
            EXPECT_GE(f.count(band, t.cell_selected_outline), 1) << cell.name;
            EXPECT_EQ(f.at(tile->outline.left + tile->outline_width + 3, y), fill) << cell.name;
        } else {
            EXPECT_EQ(f.at(tile->fill.left + 3, y), fill) << cell.name;
        }
        ++probed;
    }
    EXPECT_GE(probed, 8);
}

// The segment runs from left to right in 850 ms and back in the same time, so the chosen times
// come in pairs: 0 and 1700 ms are the same position, and so are 100 and 1600 ms, each 100 ms away
// from the left end.
TEST_P(FramePaint, ActivityBarSegmentMovesWithTheElapsedTime) {
    const AppState state = testing::scanning_state(dark(), dpi());
    const Theme& t = state.theme;
    const Rect bar = compute_layout(state, W, H).scan_progress;
    const std::int32_t y = mid_y(bar);
    std::vector<std::int32_t> lefts;
    for (const std::uint64_t ms : {0, 100, 425, 850, 1600, 1700}) {
        const Frame f = paint(state, scanning(state, ms));
        const auto segment = activity_segment(bar, ms, dpi());
        ASSERT_TRUE(segment);
        const Rect& r = segment->rect;
        lefts.push_back(r.left);
        EXPECT_EQ(f.at(static_cast<std::int32_t>(r.left + r.width() / 2), y), t.accent) << ms;
        EXPECT_EQ(f.at(r.left + 3, y), t.accent) << ms;
        EXPECT_EQ(f.at(r.right - 4, y), t.accent) << ms;
        // The track is probed to the left of the segment where there is room, otherwise to its
        // right. At 0 ms the segment starts one pixel into the bar, so only the right side is
        // free; at 850 ms it touches the other end and only the left is.
        const std::int32_t track_x = r.left - bar.left > 8 ? r.left - 4 : r.right + 3;
        EXPECT_EQ(f.at(track_x, y), t.progress_track) << ms;
    }
    EXPECT_EQ(lefts[0], bar.left + 1);
    EXPECT_EQ(lefts[0], lefts[5]);
    EXPECT_EQ(lefts[1], lefts[4]);
    EXPECT_GT(lefts[3], lefts[2]);
    // At the turning point the segment keeps the same one-pixel gap to the bar's end as at the
    // start.
    EXPECT_EQ(activity_segment(bar, 850, dpi())->rect.right, bar.right - 1);
    // Exact columns for a 1280-pixel window at 96 DPI. They pin the movement between the ends,
    // which the comparisons above leave open, and must be worked out again if the bar's width or
    // the timing changes.
    if (dpi() == 96) {
        EXPECT_EQ(lefts[1], 461);
        EXPECT_EQ(lefts[2], 583);
    }
}

TEST_P(FramePaint, StopButtonIsDisabledWhileStopping) {
    const AppState state = testing::scanning_state(dark(), dpi());
    const Theme& t = state.theme;
    const Rect stop = compute_layout(state, W, H).scan_stop;
    const Rect title = compute_layout(state, W, H).scan_title;
    // Near the button's left edge, before its glyph and label begin.
    const std::int32_t x = stop.left + s(4), y = mid_y(stop);

    PaintModel model = scanning(state, 0);
    // Painted before any hover is set and kept for the comparison of the titles at the end.
    const Frame running = paint(state, model);
    EXPECT_EQ(running.at(x, y), t.button);
    model.hover = HitTarget::button(ButtonId::Stop);
    EXPECT_EQ(paint(state, model).at(x, y), t.button_hover);

    const AppState stopping_state = testing::scanning_state(dark(), dpi(), true);
    PaintModel stopping = scanning(stopping_state, 0);
    stopping.hover = HitTarget::button(ButtonId::Stop);  // hovering a disabled button changes nothing
    const Frame f = paint(stopping_state, stopping);
    EXPECT_EQ(f.at(x, y), t.button_disabled);
    EXPECT_GT(f.count(stop, t.button_disabled_text), 0);  // glyph and label
    // No pixel may have the normal text colour, so neither glyph nor label was drawn as if
    // enabled.
    EXPECT_EQ(f.count(stop, t.text), 0);
    // "Stopping…" replaces "Scanning…".
    std::int64_t differing = 0;
    // The text cannot be read back from the bitmap, so the title areas of both frames are compared
    // pixel by pixel; one difference is enough.
    for (std::int32_t yy = title.top; yy < title.bottom; ++yy)
        for (std::int32_t xx = title.left; xx < title.right; ++xx)
            differing += f.at(xx, yy) != running.at(xx, yy);
    EXPECT_GT(differing, 0);
}

TEST_P(FramePaint, NoticeBoxOnTheWelcomeScreen) {
    const AppState state = testing::idle_state(dark(), dpi(), true);
    const Theme& t = state.theme;
    const Layout layout = compute_layout(state, W, H);
    const Rect box = layout.welcome_notice;
    ASSERT_FALSE(box.empty());
    const Frame f = paint(state, model_of(state));
    // Left of the text, where just the fill shows.
    EXPECT_EQ(f.at(box.left + s(6), mid_y(box)), t.notice_fill);
    // The border is a mix of the box's fill and text colours, probed in the middle of its top
    // line, away from the corners.
    EXPECT_EQ(f.at(static_cast<std::int32_t>(box.left + box.width() / 2), box.top),
              blend(t.notice_fill, t.notice_text, 0.45));
    EXPECT_GT(f.count(box, t.notice_text), 0);

    // The welcome buttons: the first is the primary one.
    ASSERT_EQ(layout.welcome_buttons.size(), 3u);
    const Rect first = layout.welcome_buttons[0].rect, second = layout.welcome_buttons[1].rect;
    EXPECT_EQ(f.at(first.left + s(4), mid_y(first)), t.accent);
    EXPECT_EQ(f.at(second.left + s(4), mid_y(second)), t.button);
    PaintModel hovered = model_of(state);
    hovered.hover = HitTarget::button(ButtonId::ScanFolder);
    EXPECT_EQ(paint(state, hovered).at(first.left + s(4), mid_y(first)), t.accent_hover);
}

TEST_P(FramePaint, ToolbarRecycleFollowsTheSelectionAndStopIsNeverEnabled) {
    AppState state = results();
    const Theme& t = state.theme;
    const Layout layout = compute_layout(state, W, H);
    // Finds a button by its id, so the test does not depend on the toolbar's order. A missing
    // button is reported as a failure, and the default colour merely gives the lambda something to
    // return.
    auto probe = [&](const Frame& f, ButtonId id) {
        for (const ButtonRect& b : layout.header_buttons)
            if (b.id == id) return f.at(b.rect.left + s(4), mid_y(b.rect));
        ADD_FAILURE() << "no button";
        return Color{};
    };
    Frame f = paint(state, model_of(state));
    EXPECT_EQ(probe(f, ButtonId::ScanFolder), t.button);
    EXPECT_EQ(probe(f, ButtonId::Recycle), t.button);
    EXPECT_EQ(probe(f, ButtonId::Stop), t.button_disabled);
    EXPECT_EQ(f.at(layout.header_separator.left, mid_y(layout.header_separator)), t.border);
    EXPECT_EQ(f.at(W / 2, layout.header.bottom - 1), t.border);

    // The model is a snapshot, so it has to be made again for the cleared selection to reach the
    // painter.
    state.list_selection.reset();
    PaintModel model = model_of(state);
    model.hover = HitTarget::button(ButtonId::Recycle);
    f = paint(state, model);
    // The pointer is over the button, yet it is painted as disabled: that state comes before
    // hover.
    EXPECT_EQ(probe(f, ButtonId::Recycle), t.button_disabled);
    // Reveal still reacts without a selection, unlike Recycle.
    model.hover = HitTarget::button(ButtonId::Reveal);
    EXPECT_EQ(probe(paint(state, model), ButtonId::Reveal), t.button_hover);
}

TEST_P(FramePaint, SupportButtonAndStatusLine) {
    const AppState state = results();
    const Theme& t = state.theme;
    const Layout layout = compute_layout(state, W, H);
    PaintModel model = model_of(state);
    const Rect sup = layout.support;
    Frame f = paint(state, model);
    // At rest the button has no fill of its own and shows the window background; the fill appears
    // on hover.
    EXPECT_EQ(f.at(sup.left + 2, mid_y(sup)), t.background);
    EXPECT_GT(f.count(sup, t.heart), 0);
    model.hover = HitTarget::button(ButtonId::Support);
    EXPECT_EQ(paint(state, model).at(sup.left + 2, mid_y(sup)), t.support_hover);

    // The message left of the split, the folder path right of it; nothing of either in the margins.
    const Rect st = layout.status;
    // The same function gives the painter's dividing line, so the test follows when the
    // proportions change.
    const std::int32_t split = status_split(st);
    EXPECT_GT(f.other_than(Rect{st.left + s(14), st.top, split, st.bottom}, t.background), 0);
    EXPECT_GT(f.other_than(Rect{split + s(8), st.top, st.right - s(14), st.bottom}, t.background), 0);
    EXPECT_EQ(f.other_than(Rect{st.left, st.top, st.left + s(14), st.bottom}, t.background), 0);
    EXPECT_EQ(f.other_than(Rect{st.right - s(14), st.top, st.right, st.bottom}, t.background), 0);

    // Outside the Results view there is no path on the right.
    const AppState idle = testing::idle_state(dark(), dpi());
    const Frame welcome = paint(idle, model_of(idle));
    EXPECT_EQ(welcome.other_than(Rect{split, st.top, st.right, st.bottom}, t.background), 0);
}

// The path is long enough to need wrapping in a narrow window. The test checks that no ink lands
// outside the box on any side, then counts the lines inside it.
TEST_P(FramePaint, ALongNoticeStaysInItsBoxOnOneLineOrWrapped) {
    AppState state = testing::idle_state(dark(), dpi());
    state.notice =
        ui::start_folder_notice(path_from_text("C:\\Users\\ann\\Documents\\Clients\\Northwind "
                                               "Traders\\Quarterly reports\\2024\\Final deliverables"));
    const Theme& t = state.theme;
    struct Case {
        std::int32_t width;
        std::size_t lines;
    };
    // Wide enough for the reason on one line; then so narrow that the notice wraps, where the box holds
    // two lines of the font.
    HDC dc = CreateCompatibleDC(nullptr);
    const std::int32_t line = text_line_height(dc, fonts()->small.get());
    // Released before the assertion below, which would otherwise leave the function with the DC
    // still open.
    DeleteDC(dc);
    ASSERT_GT(line, 0);
    // The text area is s(30) high. If that is 30 pixels, lines of 15 fit twice and lines of 16
    // only once, so the expected count follows from the font's measured height.
    const std::size_t two = line * 2 <= s(30) ? 2 : 1;
    for (const Case c : {Case{W, 1}, Case{s(260), two}}) {
        const PaintModel model = testing::fixture_model(state, fonts(), c.width, H);
        // Painted with the layout of the case's own width, which the default W would not match.
        const Frame f = paint(model, compute_layout(state, c.width, H));
        const Rect box = f.layout.welcome_notice;
        ASSERT_FALSE(box.empty());
        // Nothing of it around the box, between the tagline and the buttons.
        const std::int32_t buttons_top = f.layout.welcome_buttons.front().rect.top;
        EXPECT_EQ(f.other_than(Rect{0, f.layout.welcome_tagline.bottom, c.width, box.top}, t.background), 0)
            << c.width;
        EXPECT_EQ(f.other_than(Rect{0, box.bottom, c.width, buttons_top}, t.background), 0) << c.width;
        EXPECT_EQ(f.other_than(Rect{0, box.top, box.left, box.bottom}, t.background), 0) << c.width;
        EXPECT_EQ(f.other_than(Rect{box.right, box.top, c.width, box.bottom}, t.background), 0) << c.width;
        // Inside, the text: runs of rows with ink, one per line.
        std::size_t runs = 0;
        bool inked_before = false;
        // The first and last two pixel rows are left out, so the border does not count as ink.
        for (std::int32_t y = box.top + 2; y < box.bottom - 2; ++y) {
            const bool inked =
                f.other_than(Rect{box.left + s(10), y, box.right - s(10), y + 1}, t.notice_fill) > 0;
            // Counts the change from a blank row to an inked one: blank, ink, ink, blank, ink
            // gives 2. Two lines of text count separately only because a blank pixel row lies
            // between them.
            runs += inked && !inked_before;
            inked_before = inked;
        }
        EXPECT_EQ(runs, c.lines) << c.width;
    }
}

// Runs every test above four times, in the light and dark palettes at 96 and 144 DPI.
INSTANTIATE_TEST_SUITE_P(Palettes, FramePaint,
                         ::testing::Values(Variant{false, 96}, Variant{true, 96}, Variant{false, 144},
                                           Variant{true, 144}),
                         name_of);

}  // namespace
}  // namespace vesk::paint

/*
 * Feeds mouse, wheel and key events straight into the input handlers and checks what they leave in
 * the app state and in a fake window host, which records repaints, cursors, menus, dialogs and
 * revealed paths. No real window takes part: a fixture supplies results for a small text tree, and
 * fixed pixel positions stand for the pointer. Keys go to the list or the tree depending on the
 * focus flag in the state, so tests set that flag before pressing one. Expected scrolls rest on
 * list rows of 28 and tree rows of 27 pixels at 96 DPI.
 */
#include "ui/input.h"

#include <gtest/gtest.h>

#include <functional>

#include "results_fixture.h"
#include "ui/commands.h"
#include "ui/folder_views.h"
#include "ui/hit_test.h"
#include "ui/layout.h"
#include "ui/paint_model.h"
#include "ui/scroll.h"

namespace vesk::ui {
namespace {

using testing::Results;

// Root list by size: media (1000), docs (350), top.bin (10). Tree rows: root, media, docs (collapsed).
constexpr std::string_view TREE = R"(
    docs/a.txt 100
    docs/b.txt 200
    docs/inner/c.txt 50
    media/m.bin 1000
    top.bin 10
)";

// Points of the 1280 x 800 layout at 96 DPI.
constexpr std::int32_t LIST_X = 600;
// Middle of a list row while the list is unscrolled: rows start at 91 and are 28 high, so row 2
// gives 91 + 56 + 14 = 161. Once the list is scrolled, the same point lies on a later row.
std::int32_t list_y(std::uint64_t row) {
    return 91 + 28 * static_cast<std::int32_t>(row) + 14;
}
std::int32_t tree_y(std::uint64_t row) {
    return 91 + 27 * static_cast<std::int32_t>(row) + 13;
}
constexpr std::int32_t TREE_X = 200;
constexpr std::int32_t TREEMAP_X = 700, TREEMAP_Y = 600;

struct Input : Results {
    Input() : Results(TREE) {}
};

// Many files so the list and the tree scroll.
std::string many(int folders, int files) {
    // Sizes fall by one per entry, so sorting by size keeps the order of creation, and folders
    // (from 1000 down) come before files (from 500 down) as long as there are no more than 500
    // folders.
    std::string d;
    for (int i = 0; i < folders; ++i)
        d += "d" + std::to_string(100 + i) + "/x " + std::to_string(1000 - i) + "\n";
    for (int i = 0; i < files; ++i) d += "f" + std::to_string(100 + i) + " " + std::to_string(500 - i) + "\n";
    return d;
}

TEST(MessageData, SignedWordsOfTheMessage) {
    // The low word is x and the high word y, each read as signed: 0xFFFE'FFFF is x = -1, y = -2, a
    // point left of and above the origin. Bits above the lower 32 are ignored.
    EXPECT_EQ(mouse_point_from_lparam(0x0020'0010), (MousePoint{16, 32}));
    EXPECT_EQ(mouse_point_from_lparam(0xFFFE'FFFF), (MousePoint{-1, -2}));
    EXPECT_EQ(mouse_point_from_lparam(0xFFFF'FFFF'0001'0002ull), (MousePoint{2, 1}));
    // The delta is the signed high word alone. The low word carries key flags in Windows and must
    // not leak in, so 0x0000'FFFF gives 0.
    EXPECT_EQ(wheel_delta_from_wparam(0x0078'0000), 120);
    EXPECT_EQ(wheel_delta_from_wparam(0xFF88'0000), -120);
    EXPECT_EQ(wheel_delta_from_wparam(0x0000'FFFF), 0);
}

TEST(MouseMove, HoverRepaintsOnlyOnChangeAndTheCursorFollows) {
    Input r;
    const int paints = r.host.invalidations;
    on_mouse_move(r.state, r.host, LIST_X, list_y(1));
    EXPECT_EQ(r.state.hover, HitTarget::list_row(1));
    EXPECT_EQ(r.host.invalidations, paints + 1);
    on_mouse_move(r.state, r.host, LIST_X + 5, list_y(1) + 3);
    EXPECT_EQ(r.host.invalidations, paints + 1);
    EXPECT_EQ(r.state.mouse_x, LIST_X + 5);
    on_mouse_move(r.state, r.host, 5, 300);  // the margin left of the tree
    EXPECT_EQ(r.state.hover, HitTarget::nothing());
    EXPECT_EQ(r.host.cursors,
              (std::vector<CursorKind>{CursorKind::Hand, CursorKind::Hand, CursorKind::Arrow}));
    EXPECT_EQ(r.host.leave_requests, 1);  // asked once, granted
    EXPECT_TRUE(r.state.leave_tracking);

    // The hover is already empty here, but leaving still has to clear the flag: while it is set,
    // later moves don't ask for a leave message.
    on_mouse_leave(r.state, r.host);
    EXPECT_FALSE(r.state.leave_tracking);
    const int before_leave = r.host.invalidations;
    on_mouse_leave(r.state, r.host);  // nothing hovered: no repaint
    EXPECT_EQ(r.host.invalidations, before_leave);
}

TEST(MouseMove, RefusedLeaveTrackingIsAskedForAgain) {
    Input r;
    r.host.track_leave_ok = false;
    on_mouse_move(r.state, r.host, 1, 1);
    on_mouse_move(r.state, r.host, 2, 2);
    EXPECT_EQ(r.host.leave_requests, 2);
    EXPECT_FALSE(r.state.leave_tracking);
}

TEST(LeftClick, RowsCellsHeadersAndButtons) {
    Input r;
    r.state.list_has_focus = false;
    int paints = r.host.invalidations;
    on_left_button_down(r.state, r.host, LIST_X, list_y(2));
    EXPECT_EQ(r.state.list_selection, 2u);
    EXPECT_TRUE(r.state.list_has_focus);
    EXPECT_EQ(r.host.invalidations, paints + 1);
    on_left_button_down(r.state, r.host, LIST_X, list_y(2));  // already selected: no repaint
    EXPECT_EQ(r.host.invalidations, paints + 1);
    EXPECT_TRUE(r.host.revealed.empty());  // a single click never opens
    EXPECT_EQ(r.state.folder_in_view, 0u);

    // media holds 1000 of the 1360 bytes, so its cell covers this point. A treemap click selects
    // the matching row of the list.
    on_left_button_down(r.state, r.host, TREEMAP_X, TREEMAP_Y);  // media fills most of the treemap
    EXPECT_EQ(r.state.list_selection, r.row_named("media"));

    // Sorting by name reorders the rows to docs, media, top.bin, which is why the code below looks
    // rows up by name instead of using fixed indexes.
    on_left_button_down(r.state, r.host, 400, 75);  // Name header
    EXPECT_EQ(r.state.sort_column, ListColumn::Name);
    EXPECT_FALSE(r.state.sort_descending);

    on_left_button_down(r.state, r.host, 1250, 20);  // Support
    EXPECT_EQ(r.host.support_pages, 1);

    // The same point is clicked twice. Disabled, the button asks for no confirmation; with a row
    // selected it asks once.
    r.state.list_selection.reset();
    on_left_button_down(r.state, r.host, 580, 20);  // Recycle, disabled without a selection
    EXPECT_TRUE(r.host.confirms.empty());
    r.state.list_selection = r.row_named("top.bin");
    on_left_button_down(r.state, r.host, 580, 20);
    EXPECT_EQ(r.host.confirms.size(), 1u);
    on_left_button_down(r.state, r.host, 480, 20);  // Reveal
    EXPECT_EQ(r.host.revealed, std::vector<PlatformPath>{r.fs->path("top.bin")});
}

TEST(LeftClick, TheExpanderSpanIncludesItsLeftEdgeAndNotItsRight) {
    Input r;
    const NodeId docs = r.node_named("docs");
    ASSERT_EQ(r.state.tree_rows[2].node, docs);
    // docs is at depth 1: its box spans 13 + 8 + 14 = 35 up to 50.
    on_left_button_down(r.state, r.host, 35, tree_y(2));
    EXPECT_TRUE(r.state.expanded.contains(docs));
    EXPECT_EQ(r.state.folder_in_view, 0u);  // toggling does not select
    // 49 is the last pixel in the box and 50 the first outside. The second click closes docs
    // again; the third selects it and takes the focus from the list.
    on_left_button_down(r.state, r.host, 49, tree_y(2));
    EXPECT_FALSE(r.state.expanded.contains(docs));
    on_left_button_down(r.state, r.host, 50, tree_y(2));
    EXPECT_FALSE(r.state.expanded.contains(docs));
    EXPECT_EQ(r.state.folder_in_view, docs);
    EXPECT_FALSE(r.state.list_has_focus);
    // A row without children has no expander: its span selects.
    on_left_button_down(r.state, r.host, 40, tree_y(1));
    EXPECT_EQ(r.state.folder_in_view, r.node_named("media"));
    // The root's box at depth 0 (21 to 36) collapses it.
    on_left_button_down(r.state, r.host, 21, tree_y(0));
    EXPECT_FALSE(r.state.expanded.contains(0));
}

// Clicks where the frame is painted: at the expander boxes that paint places with tree_row_geometry on
// the rows of the paint snapshot, and on every button the snapshot draws enabled or disabled.
TEST(LeftClick, LandsOnWhatThePaintSnapshotShows) {
    // a10 nests two levels below itself, a11 has no subfolder, and a12 to a39 hold one each. That
    // gives expander boxes at depths 0 to 2, one row without a box, and enough rows to overflow
    // the pane.
    std::string tree = "a10/sub/deeper/f 1\na11/f 1\n";
    for (int i = 12; i < 40; ++i) tree += "a" + std::to_string(i) + "/sub/f 1\n";
    Results r(tree);
    expand(r.state, r.host, r.node_named("a10"));  // its "sub" row has an expander at depth 2
    set_tree_scroll(r.state, 40);                  // the first row in view is cut by the top edge
    const Layout layout = compute_layout(r.state, 1280, 800);
    const Rect pane = layout.tree_rows;
    const VisibleRows shown = make_paint_model(r.state, layout, nullptr, "", 0).tree_view;
    ASSERT_EQ(shown.scroll, 40);
    ASSERT_GT(shown.first, 0u);

    int boxes = 0, leaves = 0;
    std::uint64_t deepest = 0;
    for (std::uint64_t i = shown.first; i < shown.end; ++i) {
        // A copy, because each toggle below changes tree_rows and a reference into it could
        // dangle.
        const TreeRow row = r.state.tree_rows[i];
        // Clip the row to the pane, then take the middle of what is left. The - 1 keeps y inside
        // even a single pixel: top 91 and bottom 92 give 91.
        const std::int64_t top = std::max<std::int64_t>(shown.top_of(i), pane.top);
        const std::int64_t bottom = std::min<std::int64_t>(shown.top_of(i) + shown.row_height, pane.bottom);
        const auto y = static_cast<std::int32_t>((top + bottom - 1) / 2);
        const TreeRowGeometry place = tree_row_geometry(r.state.dpi, pane, row.depth);
        const auto left = static_cast<std::int32_t>(place.expander_left);
        const auto right = static_cast<std::int32_t>(place.expander_right);
        ASSERT_EQ(hit_test(r.state, layout, left, y), HitTarget::tree_row(i));
        if (!row.has_children) {
            ++leaves;
            continue;
        }
        const bool open = r.state.expanded.contains(row.node);
        // Two clicks per row, so that it ends as it began: the rows below shift after the first
        // click and return after the second. Without that, the indexes and positions taken from
        // the snapshot would not fit the next row. The scroll is checked for the same reason, as a
        // collapse could shorten the content enough to clamp it.
        on_left_button_down(r.state, r.host, left, y);
        EXPECT_NE(r.state.expanded.contains(row.node), open) << "left edge of row " << i;
        on_left_button_down(r.state, r.host, right - 1, y);
        EXPECT_EQ(r.state.expanded.contains(row.node), open) << "right edge of row " << i;
        ASSERT_EQ(r.state.tree_scroll, 40);
        ++boxes;
        deepest = std::max(deepest, row.depth);
    }
    EXPECT_GE(boxes, 20);
    EXPECT_EQ(leaves, 1);  // a11
    EXPECT_EQ(deepest, 2u);
    EXPECT_EQ(r.state.folder_in_view, 0u) << "a click in a box toggles and selects nothing";

    // Each button the snapshot draws enabled is hit; one drawn disabled lets the click through.
    int enabled = 0, disabled = 0;
    // Builds the layout and the snapshot from the current state, picks the buttons of that mode,
    // and compares the hit at each button's centre with the enabled flag; it clicks nothing. The
    // counters are captured by reference and add up over all six calls, so the totals at the end
    // show that both outcomes really occurred.
    const auto check_buttons = [&](const char* view) {
        const Layout l = compute_layout(r.state, 1280, 800);
        const PaintModel model = make_paint_model(r.state, l, nullptr, "", 0);
        std::vector<ButtonRect> buttons = l.mode == ViewMode::Idle ? l.welcome_buttons : l.header_buttons;
        if (l.mode == ViewMode::Scanning) buttons = {{l.scan_stop, ButtonId::Stop}};
        buttons.push_back({l.support, ButtonId::Support});
        for (const ButtonRect& b : buttons) {
            const bool drawn_enabled = model.is_enabled(b.id);
            ++(drawn_enabled ? enabled : disabled);
            const std::int64_t x = b.rect.left + b.rect.width() / 2, y = b.rect.top + b.rect.height() / 2;
            EXPECT_EQ(hit_test(r.state, l, x, y),
                      drawn_enabled ? HitTarget::button(b.id) : HitTarget::nothing())
                << view << ": " << button_label(b.id);
        }
    };
    check_buttons("results");
    r.state.list_selection = 0;
    check_buttons("results with a selection");
    rescan(r.state, r.host);
    check_buttons("rescanning");
    // Ends the rescan before another scan begins. The two differ on screen: a rescan keeps the
    // results and their header, while scanning a new folder switches to the layout with Stop.
    request_stop(r.state, r.host);
    start_scan(r.state, r.host, r.fs->path("a11"));
    check_buttons("scanning");
    // The scan's work is never run here, so the stop stays pending and the frame shows Stop
    // disabled.
    request_stop(r.state, r.host);
    check_buttons("stopping");
    enter_idle(r.state, r.host, plain_notice("Scan cancelled."));
    check_buttons("welcome");
    EXPECT_EQ(enabled, 19);
    // Stop in both Results frames, Recycle without a selection, Rescan and Recycle while rescanning,
    // Stop while stopping.
    EXPECT_EQ(disabled, 6);
}

TEST(DoubleClick, FileRevealsFolderOpensTreeRowExpandsButNeverCollapses) {
    Input r;
    on_left_button_double_click(r.state, r.host, LIST_X, list_y(r.row_named("top.bin")));
    EXPECT_EQ(r.host.revealed, std::vector<PlatformPath>{r.fs->path("top.bin")});
    EXPECT_EQ(r.state.list_selection, r.row_named("top.bin"));

    on_left_button_double_click(r.state, r.host, LIST_X, list_y(r.row_named("docs")));
    EXPECT_EQ(r.state.folder_in_view, r.node_named("docs"));

    Input t;
    const NodeId docs = t.node_named("docs");
    t.state.list_has_focus = true;
    on_left_button_double_click(t.state, t.host, TREE_X, tree_y(2));
    EXPECT_TRUE(t.state.expanded.contains(docs));
    EXPECT_EQ(t.state.folder_in_view, docs);
    EXPECT_FALSE(t.state.list_has_focus);
    on_left_button_double_click(t.state, t.host, TREE_X, tree_y(2));
    EXPECT_TRUE(t.state.expanded.contains(docs));

    // With docs open there are four rows, so rows + 3 points at row 7, in the empty part of the
    // pane.
    const auto rows = t.state.tree_rows.size();
    on_left_button_double_click(t.state, t.host, TREE_X, tree_y(rows + 3));  // below the last row
    EXPECT_EQ(t.state.folder_in_view, docs);
}

TEST(RightClick, SelectsTheRowAndTheMenuActsOnIt) {
    Input r;
    r.host.menu_choice = MENU_REVEAL;
    r.state.list_has_focus = false;
    on_right_button_up(r.state, r.host, LIST_X, list_y(2));
    EXPECT_EQ(r.host.menus, (std::vector<testing::FakeWindowHost::Point>{{LIST_X, list_y(2)}}));
    EXPECT_EQ(r.state.list_selection, 2u);
    EXPECT_TRUE(r.state.list_has_focus);
    EXPECT_EQ(r.host.revealed, std::vector<PlatformPath>{r.state.list_rows[2].path});

    r.recycle_removes();
    r.host.confirm_answer = true;
    r.host.menu_choice = MENU_RECYCLE;
    // The treemap route to the same menu: media goes, the selection is dropped instead of passing
    // to the next row, and the root's size falls from 1360 to 360.
    on_right_button_up(r.state, r.host, TREEMAP_X, TREEMAP_Y);
    EXPECT_EQ(r.host.recycled, std::vector<PlatformPath>{r.fs->path("media")});
    EXPECT_EQ(r.names(), (std::vector<std::string>{"docs", "top.bin"}));
    EXPECT_FALSE(r.state.list_selection);
    EXPECT_EQ(r.state.tree->root_node().size, 360u);

    r.host.menu_choice = 0;  // dismissed
    on_right_button_up(r.state, r.host, LIST_X, list_y(0));
    EXPECT_EQ(r.host.recycled.size(), 1u);
    EXPECT_EQ(r.host.revealed.size(), 1u);
}

TEST(RightClick, NoMenuOffTheRowsOrWithoutResults) {
    Input r;
    on_right_button_up(r.state, r.host, LIST_X, list_y(3));  // empty list space
    on_right_button_up(r.state, r.host, 100, 20);
    // Without a tree even the point of row 0 opens nothing, although list_rows itself was not
    // cleared.
    r.state.tree.reset();
    on_right_button_up(r.state, r.host, LIST_X, list_y(0));
    EXPECT_TRUE(r.host.menus.empty());
}

TEST(RightClick, TheSmallerItemsCellOpensNoMenu) {
    Results r(many(0, 60));
    const Layout layout = compute_layout(r.state, 1280, 800);
    // Repeats the treemap layout to find the aggregate cell: it is the last one and has no row
    // behind it, so there is nothing a click could select.
    const auto cells =
        layout_treemap(r.state.list_rows.size(), treemap_rows(r.state.list_rows), layout.treemap_area);
    ASSERT_FALSE(cells.empty());
    ASSERT_FALSE(cells.back().row);
    const Rect aggregate = cells.back().rect;
    on_right_button_up(r.state, r.host, (aggregate.left + aggregate.right) / 2,
                       (aggregate.top + aggregate.bottom) / 2);
    EXPECT_TRUE(r.host.menus.empty());
    EXPECT_FALSE(r.state.list_selection);
}

TEST(Wheel, OneNotchScrollsListAndTreeByTheirLinesTimesThreeWithinTheEnds) {
    Results r(many(60, 60));
    expand(r.state, r.host, 0);
    struct Case {
        std::int32_t x, y, delta;
        std::int32_t tree, list;
    };
    // The cases build on each other, as the scrolls carry over. One notch is 120 and moves three
    // rows: 84 pixels in the list, 81 in the tree. Two notches over the treemap take the list from
    // 84 to 252; three notches back in the tree would reach 81 - 243 and stop at 0.
    const Case cases[] = {
        {600, 200, -120, 0, 84},                // list, one notch toward the bottom
        {TREE_X, 300, -120, 81, 84},            // tree
        {TREEMAP_X, TREEMAP_Y, -240, 81, 252},  // over the treemap: the list
        {TREE_X, 300, 360, 0, 252},             // never above the top
        {600, 455, 120, 0, 168},                // the gap between list and treemap counts
        {600, 30, -120, 0, 168},                // the toolbar: nothing
        {600, 780, -120, 0, 168},               // the status line: nothing
        {600, 200, 0, 0, 168},
    };
    for (const auto& c : cases) {
        on_mouse_wheel(r.state, r.host, c.delta, c.x, c.y);
        EXPECT_EQ(r.state.tree_scroll, c.tree) << c.x << "," << c.y << " " << c.delta;
        EXPECT_EQ(r.state.list_scroll, c.list) << c.x << "," << c.y << " " << c.delta;
    }
    // 100 notches ask for 8400 pixels, but 120 rows of 28 in a 354-pixel viewport end at 3006.
    for (int i = 0; i < 100; ++i) on_mouse_wheel(r.state, r.host, -120, 600, 200);
    EXPECT_EQ(r.state.list_scroll, 120 * 28 - 354);  // the bottom and no further
}

TEST(Wheel, HoverFollowsTheContentAndAStillWheelDoesNotRepaint) {
    Results r(many(0, 60));
    on_mouse_move(r.state, r.host, 600, list_y(0));
    ASSERT_EQ(r.state.hover, HitTarget::list_row(0));
    // The pointer rests while the content moves 84 pixels, or three rows, beneath it, so the hover
    // has to be worked out again without a mouse move.
    on_mouse_wheel(r.state, r.host, -120, 600, list_y(0));
    EXPECT_EQ(r.state.hover, HitTarget::list_row(3));
    const int paints = r.host.invalidations;
    on_mouse_wheel(r.state, r.host, 120, 600, 200);
    on_mouse_wheel(r.state, r.host, 120, 600, 200);  // already at the top
    EXPECT_EQ(r.host.invalidations, paints + 1);
}

TEST(Wheel, HigherDpiScalesTheStep) {
    Results r(many(0, 200));
    r.state.dpi = 144;
    on_mouse_wheel(r.state, r.host, -120, 900, 300);
    EXPECT_EQ(r.state.list_scroll, 126);  // scale(28) = 42 at 144 DPI
}

struct KeyCase {
    std::uint32_t key;
    bool ctrl;
    std::optional<std::uint64_t> from;
    std::optional<std::uint64_t> to;
};

TEST(ListKeys, MovementWithAndWithoutASelection) {
    // 30 rows; the viewport holds 354 / 28 = 12 rows.
    const KeyCase cases[] = {
        {KEY_DOWN, false, {}, 0},      {KEY_UP, false, {}, 29},        {KEY_HOME, false, {}, 0},
        {KEY_END, false, {}, 29},      {KEY_PAGE_UP, false, {}, 0},    {KEY_PAGE_DOWN, false, {}, 0},
        {KEY_DOWN, false, 5, 6},       {KEY_DOWN, false, 29, 29},      {KEY_UP, false, 5, 4},
        {KEY_UP, false, 0, 0},         {KEY_HOME, false, 7, 0},        {KEY_END, false, 7, 29},
        {KEY_PAGE_DOWN, false, 3, 15}, {KEY_PAGE_DOWN, false, 25, 29}, {KEY_PAGE_UP, false, 20, 8},
        {KEY_PAGE_UP, false, 11, 0},   {KEY_DOWN, true, 5, 6},         {KEY_END, true, 1, 29},
        {KEY_DOWN, false, 30, 0},  // a selection past the rows counts as none
        {KEY_LEFT, false, 5, 5},       {KEY_RIGHT, false, 5, 5},       {0x41, false, 5, 5},
    };
    // Each case gets its own fixture, so no move starts from what another left. A page of 12 rows
    // is clamped at both ends: 3 goes to 15, 25 to 29 instead of 37, and 11 to 0. Without a
    // selection, Up and End pick the last row, the other movement keys the first.
    for (const auto& c : cases) {
        Results r(many(0, 30));
        r.state.list_selection = c.from;
        on_key_down(r.state, r.host, c.key, c.ctrl);
        EXPECT_EQ(r.state.list_selection, c.to) << std::hex << c.key << " from " << c.from.value_or(999);
    }
}

TEST(ListKeys, PageDownInAShortListAndScrollingIntoView) {
    // Five rows are less than a page of 12, so 1 + 12 must stop at the last row, 4.
    Results r(many(0, 5));
    r.state.list_selection = 1;
    on_key_down(r.state, r.host, KEY_PAGE_DOWN, false);
    EXPECT_EQ(r.state.list_selection, 4u);

    Results l(many(0, 30));
    on_key_down(l.state, l.host, KEY_END, false);
    EXPECT_EQ(l.state.list_scroll, 30 * 28 - 354);
}

TEST(ListKeys, EnterOpensTheSelectionAndDoesNothingWithoutOne) {
    Input r;
    on_key_down(r.state, r.host, KEY_ENTER, false);
    EXPECT_EQ(r.state.folder_in_view, 0u);
    EXPECT_TRUE(r.host.revealed.empty());
    r.state.list_selection = r.row_named("docs");
    on_key_down(r.state, r.host, KEY_ENTER, false);
    EXPECT_EQ(r.state.folder_in_view, r.node_named("docs"));
}

TEST(Keys, CommandsAndTheirGuards) {
    Input r;
    on_key_down(r.state, r.host, KEY_ENTER, true);  // Ctrl+Enter without a selection: the folder in view
    EXPECT_EQ(r.host.revealed, std::vector<PlatformPath>{r.fs->root()});
    on_key_down(r.state, r.host, KEY_F1, false);
    EXPECT_EQ(r.host.support_pages, 1);
    on_key_down(r.state, r.host, KEY_O, true);
    ASSERT_EQ(r.host.picker_calls.size(), 1u);
    EXPECT_EQ(r.host.picker_calls[0].title, "Choose a folder to scan");
    on_key_down(r.state, r.host, KEY_O, false);  // plain O is a list key, and does nothing
    EXPECT_EQ(r.host.picker_calls.size(), 1u);

    // Only the focus differs between the two presses. Delete belongs to the list, so from the tree
    // it must not ask to recycle a list row the user isn't working in.
    r.state.list_selection = 0;
    r.state.list_has_focus = false;
    on_key_down(r.state, r.host, KEY_DELETE, false);  // the tree has the focus
    EXPECT_TRUE(r.host.confirms.empty());
    r.state.list_has_focus = true;
    on_key_down(r.state, r.host, KEY_DELETE, false);
    EXPECT_EQ(r.host.confirms.size(), 1u);

    // A rescan leaves the old results in place, so stopping it only drops the job and the view
    // stays in Results.
    on_key_down(r.state, r.host, KEY_R, true);
    EXPECT_TRUE(rescan_running(r.state));
    on_key_down(r.state, r.host, KEY_ESCAPE, false);
    EXPECT_FALSE(r.state.scan_job);  // a rescan stops at once
    EXPECT_EQ(r.state.mode, ViewMode::Results);
    on_key_down(r.state, r.host, KEY_O, true);  // the picker also during a scan
    EXPECT_EQ(r.host.picker_calls.size(), 2u);
}

TEST(Keys, WelcomeScreenIgnoresResultKeys) {
    testing::FakeWindowHost host;
    AppState state = make_app_state(96, false, std::nullopt);
    state.client_width = 1280;
    state.client_height = 800;
    for (std::uint32_t key : {KEY_F5, KEY_TAB, KEY_DELETE, KEY_DOWN, KEY_ENTER, KEY_ESCAPE})
        on_key_down(state, host, key, false);
    on_key_down(state, host, KEY_R, true);
    EXPECT_EQ(state.mode, ViewMode::Idle);
    EXPECT_TRUE(host.thread_names.empty());
    EXPECT_EQ(host.invalidations, 0);
    EXPECT_TRUE(state.list_has_focus);
}

TEST(Keys, TabSwitchesTheFocusAndSelectsTheFirstRowOnce) {
    Results r(many(0, 30));
    r.state.list_has_focus = false;
    // At 300 the 28-pixel row 0 is out of view. As nothing is selected, Tab selects it and has to
    // bring the scroll back to 0.
    r.state.list_scroll = 300;
    on_key_down(r.state, r.host, KEY_TAB, false);
    EXPECT_TRUE(r.state.list_has_focus);
    EXPECT_EQ(r.state.list_selection, 0u);
    EXPECT_EQ(r.state.list_scroll, 0);
    on_key_down(r.state, r.host, KEY_TAB, false);
    EXPECT_FALSE(r.state.list_has_focus);
    r.state.list_selection = 7;
    on_key_down(r.state, r.host, KEY_TAB, true);  // Ctrl+Tab is Tab
    EXPECT_TRUE(r.state.list_has_focus);
    EXPECT_EQ(r.state.list_selection, 7u);
}

// After a keyboard scroll the row under the resting pointer may be another one, so the hover is
// dropped. This holds for a scroll of either pane, even when the hovered row is in the other. The
// wheel differs: it works out the hover again at the pointer.
TEST(Keys, AMoveThatScrollsDropsTheHoverAndOneThatDoesNotKeepsIt) {
    // 90 list rows (60 folders, then 30 files) and, with the root open, 61 tree rows; the list shows
    // 12 whole rows at a time. Each move starts with the pointer over list row 2 (plus the scroll).
    struct Case {
        const char* move;
        std::function<void(Results&)> before;  // the selection, scroll and focus the move starts from
        std::function<void(Results&)> act;
        bool scrolls;
    };
    // The three makers below return lambdas that capture by value, because their parameters are
    // gone by the time a case runs.
    const auto key = [](std::uint32_t k) {
        return [k](Results& r) { on_key_down(r.state, r.host, k, false); };
    };
    const auto list_at = [](std::optional<std::uint64_t> row, std::int32_t scroll, bool focus = true) {
        return [=](Results& r) {
            r.state.list_selection = row;
            r.state.list_scroll = scroll;
            r.state.list_has_focus = focus;
        };
    };
    const auto tree_at = [](std::int32_t scroll, bool focus = true) {  // the root selected
        return [=](Results& r) {
            r.state.tree_scroll = scroll;
            r.state.list_has_focus = !focus;
        };
    };
    // Changes the height in the state and calls the clamp directly. A scroll at the old bottom
    // lies past the new one and is pulled back, while a scroll of 0 stays.
    const auto grow_window = [](Results& r) {
        r.state.client_height += 300;
        clamp_scrolls(r.state);
    };
    const std::int32_t bottom = 90 * 28 - 354;
    // Two cases traced with the 354-pixel viewport: Down from row 11 selects row 12, whose lower
    // edge is at 13 * 28 = 364, so the list must scroll. Page Up from row 89, with the scroll at
    // the bottom (2166), lands on row 77, whose top at 2156 is just above the view.
    const Case cases[] = {
        {"list Down past the last whole row", list_at(11, 0), key(KEY_DOWN), true},
        {"list Up above the first row shown", list_at(20, 28 * 20), key(KEY_UP), true},
        {"list Page Down", list_at(3, 0), key(KEY_PAGE_DOWN), true},
        {"list Page Up", list_at(89, bottom), key(KEY_PAGE_UP), true},
        {"list End", list_at(0, 0), key(KEY_END), true},
        {"list Home", list_at(89, bottom), key(KEY_HOME), true},
        {"Tab to the list, selecting its first row", list_at({}, 300, false), key(KEY_TAB), true},
        {"Tab to the tree, its selection scrolled away", tree_at(27 * 30, false), key(KEY_TAB), true},
        {"tree Space on its selection scrolled away", tree_at(27 * 30), key(KEY_SPACE), true},
        {"a taller window clamping the list", list_at(89, bottom), grow_window, true},
        {"list Down within the rows shown", list_at(0, 0), key(KEY_DOWN), false},
        {"list Up within the rows shown", list_at(5, 0), key(KEY_UP), false},
        {"list Home at the top", list_at(3, 0), key(KEY_HOME), false},
        {"Tab to the list, its selection shown", list_at(4, 0, false), key(KEY_TAB), false},
        {"Tab to the tree, its selection shown", tree_at(0, false), key(KEY_TAB), false},
        {"tree Space on its selection shown", tree_at(0), key(KEY_SPACE), false},
        {"a taller window, nothing to clamp", list_at(0, 0), grow_window, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        Results r(many(60, 30));
        expand(r.state, r.host, 0);
        select_folder(r.state, r.host, 0);
        c.before(r);
        // The pointer is placed after the scroll is set, so that the hover names a row really
        // under it.
        on_mouse_move(r.state, r.host, LIST_X, list_y(2));
        const HitTarget hovered = r.state.hover;
        ASSERT_EQ(hovered.kind, HitKind::ListRow);
        const std::int32_t tree_scroll = r.state.tree_scroll, list_scroll = r.state.list_scroll;

        c.act(r);
        // Confirms that the case scrolls as its flag claims; otherwise the hover check could pass
        // for the wrong reason.
        EXPECT_EQ(r.state.tree_scroll != tree_scroll || r.state.list_scroll != list_scroll, c.scrolls);
        EXPECT_EQ(r.state.hover, c.scrolls ? HitTarget::nothing() : hovered);
    }
}

TEST(TreeKeys, Table) {
    // Tree rows at the start: 0 root, 1 media, 2 docs (collapsed, holds inner).
    struct Case {
        std::uint32_t key;
        std::optional<std::string> from;  // the selected folder's name; none: no selection
        bool expand_docs;
        std::string to;  // the tree selection afterwards
        bool docs_expanded;
    };
    const Case cases[] = {
        {KEY_DOWN, "root", false, "media", false},
        {KEY_DOWN, "docs", false, "docs", false},  // the last row stays
        {KEY_UP, "root", false, "root", false},
        {KEY_UP, "docs", false, "media", false},
        {KEY_HOME, "docs", false, "root", false},
        {KEY_END, "root", false, "docs", false},
        {KEY_END, "root", true, "inner", true},
        {KEY_RIGHT, "docs", false, "docs", true},     // collapsed: expands, stays
        {KEY_RIGHT, "docs", true, "inner", true},     // expanded: the first child
        {KEY_RIGHT, "media", false, "media", false},  // no children: nothing
        {KEY_LEFT, "docs", true, "docs", false},      // expanded: collapses
        {KEY_LEFT, "docs", false, "root", false},     // collapsed: the parent
        {KEY_LEFT, "inner", true, "docs", true},
        {KEY_SPACE, "media", false, "media", false},
        {KEY_PAGE_DOWN, "root", false, "root", false},
    };
    // Each case has a fresh tree. docs is opened before the selection is made, so that inner has a
    // row when it is selected, and the focus is set to the tree before the key, since it decides
    // which pane the key reaches.
    for (const auto& c : cases) {
        Input r;
        if (c.expand_docs) expand(r.state, r.host, r.node_named("docs"));
        select_folder(r.state, r.host, c.from ? r.node_named(*c.from) : 0);
        r.state.list_has_focus = false;
        on_key_down(r.state, r.host, c.key, false);
        ASSERT_TRUE(r.state.tree_selection);
        EXPECT_EQ(r.state.tree->nodes[*r.state.tree_selection].name(), c.to)
            << std::hex << c.key << " from " << *c.from;
        EXPECT_EQ(r.state.expanded.contains(r.node_named("docs")), c.docs_expanded) << std::hex << c.key;
        // A key in the tree shows the selected folder at once, so the selection and the folder in
        // view are the same node after each case, also when the key only expands or collapses.
        EXPECT_EQ(r.state.folder_in_view, *r.state.tree_selection);
        EXPECT_FALSE(r.state.list_has_focus);
    }
}

TEST(TreeKeys, AHiddenSelectionStartsFromTheEnds) {
    // inner is selected, then hidden by collapsing docs: rows root, media, docs.
    for (auto [key, expected] : {std::pair{KEY_DOWN, "root"}, std::pair{KEY_UP, "docs"}}) {
        Input r;
        expand(r.state, r.host, r.node_named("docs"));
        select_folder(r.state, r.host, r.node_named("inner"));
        // Collapsing leaves the selection on inner, which then has no row. Had it moved to docs,
        // Down would stay on docs and Up would give media, as in the table above; getting root and
        // docs instead shows that a selection without a row counts as none.
        collapse(r.state, r.host, r.node_named("docs"));
        r.state.list_has_focus = false;
        ASSERT_EQ(r.state.tree_rows.size(), 3u);
        on_key_down(r.state, r.host, key, false);
        EXPECT_EQ(r.state.tree->nodes[*r.state.tree_selection].name(), expected);
    }
}

}  // namespace
}  // namespace vesk::ui

// The mouse on the panes' scrollbars, the splitters between the cards and the list's column edges.
#include "ui/pane_drag.h"

#include <gtest/gtest.h>

#include "results_fixture.h"
#include "ui/input.h"
#include "ui/layout.h"
#include "ui/paint_model.h"
#include "ui/scrollbars.h"

namespace vesk::ui {
namespace {

using testing::Results;

// 60 folders of one file each: 61 tree rows once the root is open, 60 list rows; both overflow.
std::string many_folders() {
    std::string tree;
    for (int i = 10; i < 70; ++i) tree += "f" + std::to_string(i) + "/x 1\n";
    return tree;
}

struct Panes : Results {
    Panes() : Results(many_folders()) {}
    Layout layout() const { return compute_layout(state, 1280, 800); }
    void press(std::int32_t x, std::int32_t y) { on_left_button_down(state, host, x, y); }
    void move(std::int32_t x, std::int32_t y) { on_mouse_move(state, host, x, y); }
    void release() { on_left_button_up(state, host); }
    void drag(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        press(x0, y0);
        move(x1, y1);
        release();
    }
};

// At 1280 x 800 and 96 DPI: list rows (326,91,1267,445), 60 rows of 28 px seen through 354, so 1326
// px to scroll; its track (1259,93,1263,442) holds a 74-px thumb with 275 px to travel. Tree rows
// (13,91,312,757), 61 rows of 27 px seen through 666; track (305,93,309,755).
constexpr std::int32_t LIST_BAR_X = 1261, TREE_BAR_X = 307;

TEST(ScrollbarThumb, DraggingScrollsInProportionAndSelectsNothing) {
    Panes p;
    ASSERT_EQ(p.state.list_rows.size(), 60u);
    // The list's thumb, pressed near its top and moved 100 px down: 100 × 1326 / 275 rows' pixels.
    p.press(LIST_BAR_X, 100);
    EXPECT_EQ(p.state.pane_drag.pressed.kind, GripKind::ListScrollbar);
    EXPECT_EQ(p.host.captures, 1);
    p.move(LIST_BAR_X + 40, 200);  // off the bar sideways: the thumb stays held
    EXPECT_EQ(p.state.list_scroll, 482);
    p.move(LIST_BAR_X, 100);
    EXPECT_EQ(p.state.list_scroll, 0);
    p.move(LIST_BAR_X, 2000);  // past the end, as when the pointer leaves the window
    EXPECT_EQ(p.state.list_scroll, 1326);
    p.release();
    EXPECT_EQ(p.state.pane_drag.pressed.kind, GripKind::None);
    EXPECT_EQ(p.host.releases, 1);
    EXPECT_FALSE(p.state.list_selection);  // the row under the bar was not selected
    p.move(LIST_BAR_X, 300);               // no longer held: moving scrolls nothing
    EXPECT_EQ(p.state.list_scroll, 1326);

    // The tree's thumb the same way: 666 of its 1647 px in view.
    const VisibleRows tree = visible_tree_rows(p.state, p.layout());
    ASSERT_TRUE(tree.overflows());
    p.drag(TREE_BAR_X, 100, TREE_BAR_X, 150);
    const Rect track = scrollbar_track(p.layout(), ScrollPane::Tree, false);
    EXPECT_EQ(p.state.tree_scroll, thumb_drag_scroll(track, tree.content, tree.rect.height(), 0, 50, 96));
    EXPECT_GT(p.state.tree_scroll, 50);  // the rows move faster than the thumb
    EXPECT_EQ(p.state.tree_selection, NodeId{0});
}

TEST(ScrollbarTrack, AClickPagesTowardThePointer) {
    Panes p;
    // Below the thumb: a page of the 12 whole rows in view (336 px); again; then above it, back.
    for (const auto& [y, scroll] : {std::pair{400, 336}, {400, 672}, {93, 336}}) {
        p.press(LIST_BAR_X, y);
        EXPECT_EQ(p.state.list_scroll, scroll) << y;
        EXPECT_EQ(p.state.pane_drag.pressed.kind, GripKind::None);  // a page, not a drag
        p.release();
    }
    EXPECT_FALSE(p.state.list_selection);
    // A double click on the track is two pages.
    on_left_button_double_click(p.state, p.host, LIST_BAR_X, 430);
    EXPECT_EQ(p.state.list_scroll, 672);
}

TEST(Splitters, DragWithinTheMinimumsAndDoubleClickRestores) {
    struct Case {
        const char* what;
        std::int32_t x0, y0;
        std::int32_t x1, y1;
        std::int32_t Rect::*edge;  // the edge the splitter moves
        bool tree;                 // the tree's splitter, else the list's
        std::int32_t expected;
    };
    // Tree card (12,58,313,762), list card (325,58,1268,446), treemap card (325,458,1268,762).
    const Case cases[] = {
        {"tree wider", 318, 300, 418, 320, &Rect::right, true, 413},
        {"tree narrower than its least", 318, 300, -200, 300, &Rect::right, true, 12 + 160},
        {"tree leaves the right column its least", 318, 300, 1270, 300, &Rect::right, true, 1268 - 300 - 12},
        {"list taller", 700, 452, 700, 552, &Rect::bottom, false, 546},
        {"list shorter than its least", 700, 452, 700, 0, &Rect::bottom, false, 58 + 100},
        {"list leaves the treemap its least", 700, 452, 700, 900, &Rect::bottom, false, 762 - 80 - 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Panes p;
        const Layout before = p.layout();
        p.drag(c.x0, c.y0, c.x1, c.y1);
        const Layout after = p.layout();
        EXPECT_EQ(c.tree ? after.tree_card.*c.edge : after.list_card.*c.edge, c.expected);
        if (c.tree)
            EXPECT_EQ(after.list_card.left, after.tree_card.right + 12);  // the gap moves with it
        else
            EXPECT_EQ(after.treemap_card.top, after.list_card.bottom + 12);
        EXPECT_EQ(p.state.folder_in_view, 0u);  // nothing under the splitter was clicked
        const std::int32_t x = c.tree ? after.tree_card.right + 6 : c.x0;
        const std::int32_t y = c.tree ? c.y0 : after.list_card.bottom + 6;
        on_left_button_double_click(p.state, p.host, x, y);
        EXPECT_EQ(p.layout(), before);
        EXPECT_EQ(p.state.panes, PaneSizes{});
    }
}

TEST(ColumnEdges, DragResizesTheColumnRightOfTheEdge) {
    // Name 336–971, Size 971–1075, % of Parent 1075–1177, Items 1177–1251.
    struct Case {
        const char* what;
        std::int32_t from, to;
        ListColumn column;
        std::int32_t left, right;  // the column after the drag
    };
    const Case cases[] = {
        {"Size wider", 971, 900, ListColumn::Size, 900, 1075},
        {"Size down to its least", 973, 1200, ListColumn::Size, 1075 - 44, 1075},
        {"Items wider", 1177, 1100, ListColumn::Items, 1100, 1251},
        {"Name keeps its least", 1076, 100, ListColumn::PercentOfParent, 336 + 96 + 104, 1177},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Panes p;
        const Layout before = p.layout();
        p.drag(c.from, 75, c.to, 80);
        const Layout after = p.layout();
        EXPECT_EQ(column_rect(after, c.column).left, c.left);
        EXPECT_EQ(column_rect(after, c.column).right, c.right);
        EXPECT_EQ(after.column_name.right, after.column_size.left);
        EXPECT_EQ(p.state.sort_column, ListColumn::Size);  // a drag is not a click on the header
        EXPECT_TRUE(p.state.sort_descending);
        on_left_button_double_click(p.state, p.host, column_rect(after, c.column).left, 75);
        EXPECT_EQ(p.layout(), before);
    }
}

TEST(Grips, CursorsAndLooks) {
    Panes p;
    const std::pair<std::int32_t, std::int32_t> points[] = {{318, 300}, {700, 452}, {971, 75}, {600, 105}};
    const CursorKind cursors[] = {CursorKind::SizeWE, CursorKind::SizeNS, CursorKind::SizeWE,
                                  CursorKind::Hand};
    for (std::size_t i = 0; i < std::size(points); ++i) {
        p.move(points[i].first, points[i].second);
        ASSERT_FALSE(p.host.cursors.empty());
        EXPECT_EQ(p.host.cursors.back(), cursors[i]) << i;
    }
    // The list's scrollbar under the pointer, then held: the snapshot carries both for its looks.
    p.move(LIST_BAR_X, 300);
    EXPECT_EQ(p.state.hover, HitTarget::nothing());  // the row beneath is not hovered
    EXPECT_EQ(make_paint_model(p.state, p.layout(), nullptr, "", 0).pane_drag.hover.kind,
              GripKind::ListScrollbar);
    p.press(LIST_BAR_X, 100);
    EXPECT_EQ(make_paint_model(p.state, p.layout(), nullptr, "", 0).pane_drag.pressed.kind,
              GripKind::ListScrollbar);
    on_capture_lost(p.state, p.host);  // another window took the mouse
    EXPECT_EQ(p.state.pane_drag.pressed.kind, GripKind::None);

    for (const bool dark : {false, true}) {
        const Theme t = build_palette(dark);
        const Color plain = scrollbar_look(t, false, false).thumb;
        const Color hovered = scrollbar_look(t, true, false).thumb;
        const Color pressed = scrollbar_look(t, true, true).thumb;
        EXPECT_EQ(plain, t.scroll_thumb);
        EXPECT_NE(hovered, plain);
        EXPECT_NE(pressed, hovered);
    }
}

TEST(Grips, AScrollbarOnlyWhereThePaneOverflows) {
    Results r("a.txt 1\nb/c 1\n");
    const Layout layout = compute_layout(r.state, 1280, 800);
    EXPECT_EQ(grip_at(r.state, layout, LIST_BAR_X, 100).kind, GripKind::None);
    on_left_button_down(r.state, r.host, LIST_BAR_X, 91 + 14);  // the row beneath takes the click
    EXPECT_EQ(r.state.list_selection, std::uint64_t{0});
}

}  // namespace
}  // namespace vesk::ui

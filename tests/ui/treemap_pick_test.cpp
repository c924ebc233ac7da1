/*
 * Checks that a click in the treemap selects the matching list row, gives the list the focus and
 * scrolls the row into view, and that the aggregate cell stands for the rows too small for their
 * own. Treemap wraps a results state over 60 files and works out the layout anew on each call, so
 * its helpers follow the current state. The later tests build rows, cells or a state by hand to
 * reach ties, empty rows and a selection past the end.
 */
#include "ui/treemap_pick.h"

#include <gtest/gtest.h>

#include <string>

#include "results_fixture.h"
#include "ui/hit_test.h"
#include "ui/input.h"
#include "ui/layout.h"
#include "ui/scroll.h"
#include "ui/treemap_cells.h"

namespace vesk::ui {
namespace {

using testing::Results;

// 60 files of falling sizes: the list (by size) shows 12 rows at a time, the treemap 48 cells and
// "smaller items" for the last 12.
std::string sixty_files() {
    std::string d;
    // Row i is named f(100 + i) and the sizes fall from 10000 to 4100 without ties, so a row's
    // index gives its name.
    for (int i = 0; i < 60; ++i)
        d += "f" + std::to_string(100 + i) + " " + std::to_string(10000 - 100 * i) + "\n";
    return d;
}

struct Treemap : Results {
    Treemap() : Results(sixty_files()) {}
    Layout layout() const { return compute_layout(state, state.client_width, state.client_height); }
    // The reference points into the cells the state keeps, so it should be used before the rows or
    // the area change.
    const TreemapCell& cell(std::optional<std::size_t> row) const {
        for (const TreemapCell& c : treemap_cells(state, layout()))
            if (c.row == row) return c;
        ADD_FAILURE() << "no cell";
        // ADD_FAILURE doesn't return, so some cell is handed back to let the test run on to its
        // end.
        return treemap_cells(state, layout()).front();
    }
    void click(const TreemapCell& c) {
        on_left_button_down(state, host, static_cast<std::int32_t>(c.rect.left + c.rect.width() / 2),
                            static_cast<std::int32_t>(c.rect.top + c.rect.height() / 2));
    }
    bool row_in_view(std::uint64_t row) const {
        const VisibleRows shown = visible_list_rows(state, layout());
        // The whole row has to show: one cut off at the top or bottom edge doesn't count.
        return shown.top_of(row) >= shown.rect.top &&
               shown.top_of(row) + shown.row_height <= shown.rect.bottom;
    }
};

TEST(TreemapClick, SelectsTheRowAndScrollsTheListToIt) {
    Treemap t;
    ASSERT_EQ(t.state.list_scroll, 0);
    // Row 30 must start out of view, or the scroll checked below would prove nothing.
    ASSERT_FALSE(t.row_in_view(30));
    t.click(t.cell(30));
    EXPECT_EQ(t.state.list_selection, 30u);
    EXPECT_TRUE(t.state.list_has_focus);
    EXPECT_GT(t.state.list_scroll, 0);
    EXPECT_TRUE(t.row_in_view(30));

    const std::int32_t scrolled = t.state.list_scroll;
    t.click(t.cell(29));  // already in view: the list stays where it is
    EXPECT_EQ(t.state.list_selection, 29u);
    EXPECT_EQ(t.state.list_scroll, scrolled);
}

TEST(TreemapClick, SmallerItemsSelectsTheLargestOfThemAndShowsItInTheList) {
    Treemap t;
    const TreemapCell& rest = t.cell(std::nullopt);
    EXPECT_EQ(rest.count, 12u);
    EXPECT_EQ(hit_test(t.state, t.layout(), rest.rect.left + 1, rest.rect.top + 1),
              HitTarget::smaller_items(48));
    t.click(rest);
    // The 48 largest files have cells of their own, rows 0 to 47, so the largest of the rest is
    // row 48.
    EXPECT_EQ(t.state.list_selection, 48u);
    EXPECT_EQ(t.state.list_rows[48].name, "f148");
    EXPECT_TRUE(t.row_in_view(48));
    const auto cells = treemap_cells(t.state, t.layout());
    EXPECT_TRUE(aggregate_holds(t.state.list_rows, cells, 48));
    EXPECT_TRUE(aggregate_holds(t.state.list_rows, cells, 59));
    // Row 47 has its own cell and 60 is one past the last row; neither belongs to the aggregate.
    EXPECT_FALSE(aggregate_holds(t.state.list_rows, cells, 47));
    EXPECT_FALSE(aggregate_holds(t.state.list_rows, cells, 60));
    EXPECT_FALSE(aggregate_holds(t.state.list_rows, cells, std::nullopt));
}

TEST(FirstSmallerRow, TheLargestNonEmptyRowWithoutACellInAnyListOrder) {
    // The list sorted by name: the sizes are out of order, and empty rows never count.
    ListRows rows(std::vector<ListRow>{
        {std::nullopt, std::nullopt, "a", {}, 5, 0, false},
        {std::nullopt, std::nullopt, "b", {}, 0, 0, false},
        {std::nullopt, std::nullopt, "c", {}, 9, 0, false},
        {std::nullopt, std::nullopt, "d", {}, 7, 0, false},
        {std::nullopt, std::nullopt, "e", {}, 7, 0, false},
    });
    // Row 2 has its own cell. The aggregate covers a, d and e, 5 + 7 + 7 = 19 in 3 items; b is
    // empty and left out.
    std::vector<TreemapCell> cells = {{2, "c", {}, 9, 1, 0}, {std::nullopt, "", {}, 19, 3, 48}};
    EXPECT_EQ(first_smaller_row(rows, cells), 3u);  // d and e tie: the first in the list
    cells.pop_back();
    EXPECT_EQ(first_smaller_row(rows, cells), std::nullopt);  // no aggregate
    // Row 3 still has no cell, but without an aggregate there is nothing to hold it.
    EXPECT_FALSE(aggregate_holds(rows, cells, 3));
}

TEST(SelectionStatus, NamesTheItemItsSizeAndShareEscaped) {
    AppState state;
    state.mode = ViewMode::Results;
    state.tree = ScanTree{};
    state.list_rows = std::vector<ListRow>{
        {std::nullopt, std::nullopt, "report\n\u202Etxt.exe", {}, 1'234'567, 35.04, false},
    };
    EXPECT_EQ(selection_status_text(state), "");
    state.list_selection = 0;
    // The line break and the right-to-left override are written out as escapes, so a name can't
    // break the status line or reorder its text. Sizes use decimal units: 1'234'567 bytes is 1.23
    // MB.
    EXPECT_EQ(selection_status_text(state), "report\\n\\u202etxt.exe \u00B7 1.23 MB \u00B7 35.0% of parent");
    // A selection may outlive its row, so an index equal to the row count has to give empty text.
    state.list_selection = 1;  // past the rows
    EXPECT_EQ(selection_status_text(state), "");
}

}  // namespace
}  // namespace vesk::ui

// The treemap's kept cells against a fresh layout after every kind of change to what they depend on.
#include "ui/treemap_cells.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "results_fixture.h"
#include "ui/folder_views.h"
#include "ui/hit_test.h"
#include "ui/layout.h"
#include "ui/recycle.h"
#include "ui/window_events.h"

namespace vesk::ui {
namespace {

using testing::Results;

// Holds what makes an order delicate: two pairs of equal sizes, names that differ in case alone,
// an empty file, and a folder whose own rows replace these when it is opened.
constexpr char TREE[] =
    "a.bin 5000\n"
    "b.bin 3000\n"
    "B.bin 3000\n"
    "sub/\n"
    "sub/c.bin 2000\n"
    "sub/d.bin 700\n"
    "e.bin 400\n"
    "f.bin 400\n"
    "g.bin 0\n";

// The kept cells equal a fresh layout of the current rows in the current area, the hit test finds
// every cell's row where it is kept, and asking again lays nothing out.
void expect_fresh(const AppState& state, const char* after) {
    // Names the change in each failure below, as the same checks run after many of them.
    SCOPED_TRACE(after);
    const Layout layout = compute_layout(state, state.client_width, state.client_height);
    // Calls the layout function directly, past the cells kept in the state, so a stale set can't
    // be compared with itself.
    const std::vector<TreemapCell> fresh =
        layout_treemap(state.list_rows.size(), treemap_rows(state.list_rows), layout.treemap_area);
    const std::span<const TreemapCell> kept = treemap_cells(state, layout);
    ASSERT_EQ(kept.size(), fresh.size());
    // Without this, two empty sets would pass the loop unchecked. A failed ASSERT leaves this
    // helper, not the test that called it.
    ASSERT_FALSE(fresh.empty());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(kept[i].row, fresh[i].row) << i;
        EXPECT_EQ(kept[i].name, fresh[i].name) << i;
        EXPECT_EQ(kept[i].rect, fresh[i].rect) << i;
        EXPECT_EQ(kept[i].size, fresh[i].size) << i;
        EXPECT_EQ(kept[i].count, fresh[i].count) << i;
        EXPECT_EQ(kept[i].order, fresh[i].order) << i;
        const Rect& r = fresh[i].rect;
        const HitTarget hit = hit_test(state, layout, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        EXPECT_EQ(hit, fresh[i].row ? HitTarget::treemap_cell(*fresh[i].row) : HitTarget::nothing()) << i;
    }
    // The count of layouts must stand still while the cells are asked for directly and through the
    // hit test; a higher count means that unchanged rows were laid out again.
    const std::uint64_t layouts = state.treemap.layouts();
    (void)treemap_cells(state, layout);
    (void)hit_test(state, layout, layout.treemap_area.left + 1, layout.treemap_area.top + 1);
    EXPECT_EQ(state.treemap.layouts(), layouts);
}

TEST(TreemapCells, EqualAFreshLayoutAfterEveryChange) {
    Results r(TREE);
    expect_fresh(r.state, "opening the results");

    // Name comes twice, so that sorting by the column already in use is covered too.
    for (const ListColumn column : {ListColumn::Name, ListColumn::Name, ListColumn::Items,
                                    ListColumn::PercentOfParent, ListColumn::Size}) {
        set_sort(r.state, r.host, column);
        expect_fresh(r.state, "a sort");
    }

    select_folder(r.state, r.host, r.node_named("sub"));
    expect_fresh(r.state, "opening a folder");
    select_folder(r.state, r.host, r.state.tree->root);
    expect_fresh(r.state, "going back to the root");

    r.recycle_removes();
    // The move asks for confirmation, and the fake host has to say yes for the row to go.
    r.host.confirm_answer = true;
    r.state.list_selection = r.row_named("a.bin");
    move_to_recycle_bin(r.state, r.host);
    const std::vector<std::string> names = r.names();
    // Makes sure the row is really gone; otherwise the check below would compare unchanged rows
    // and prove nothing.
    ASSERT_EQ(std::count(names.begin(), names.end(), "a.bin"), 0);
    expect_fresh(r.state, "recycling a row");

    // The size is set in the state with no event sent, so the kept cells have to notice the new
    // area by themselves.
    r.state.client_width = 1000;
    r.state.client_height = 700;
    expect_fresh(r.state, "a resize");

    ASSERT_TRUE(on_dpi_change(r.state, r.host, 144));
    expect_fresh(r.state, "a DPI change");
}

TEST(TreemapCells, RowsChangedInPlaceAreLaidOutAgain) {
    Results r(TREE);
    // One layout serves the whole test: the area never changes, so the rows alone must cause each
    // new layout.
    const Layout layout = compute_layout(r.state, r.state.client_width, r.state.client_height);
    // Copied into a string, because the cells it is read from are replaced by later layouts.
    const std::string first(treemap_cells(r.state, layout).front().name);
    sort_rows(r.state.list_rows, ListColumn::Size, false);  // smallest first, sizes unchanged
    expect_fresh(r.state, "an edit");
    // Added last, but far larger than the 5000 of a.bin, so its cell must come first.
    r.state.list_rows.push_back(ListRow{std::nullopt, std::nullopt, "huge.bin", {}, 1'000'000, 0, false});
    expect_fresh(r.state, "a row added");
    EXPECT_NE(std::string(treemap_cells(r.state, layout).front().name), first);
    EXPECT_EQ(treemap_cells(r.state, layout).front().name, "huge.bin");

    // Rows moved into another state are laid out there, and leave no cells behind.
    Results other(TREE);
    // Lays out the other state's own rows first, so that the move below has kept cells to replace.
    expect_fresh(other.state, "the other state's own rows");
    ListRows taken = std::move(r.state.list_rows);
    EXPECT_TRUE(r.state.list_rows.empty());
    // A list that was moved from must not keep the generation its cells were laid out for, or the
    // old cells would still be handed out here.
    EXPECT_TRUE(treemap_cells(r.state, layout).empty());
    other.state.list_rows = std::move(taken);
    expect_fresh(other.state, "rows moved in");
    EXPECT_EQ(treemap_cells(other.state, layout).front().name, "huge.bin");

    r.state.list_rows.clear();
    EXPECT_TRUE(treemap_cells(r.state, layout).empty());
}

// Rows of equal size whose byte order is not the name order ("a" before "B"; "zeta" before "Été"):
// the cells follow the list, as they do for every size.
TEST(TreemapCells, TiesOfSizeInTheListsOrder) {
    // The files are given in neither the expected order nor its reverse, so cells that followed
    // the input would fail.
    Results r(
        "B.bin 3000\n"
        "a.bin 3000\n"
        "\xc3\x89t\xc3\xa9 3000\n"
        "zeta 3000\n"
        "A.bin 3000\n"
        "big 9000\n");
    const std::vector<std::string> list = r.names();
    ASSERT_EQ(list,
              (std::vector<std::string>{"big", "A.bin", "a.bin", "B.bin", "zeta", "\xc3\x89t\xc3\xa9"}));
    const Layout layout = compute_layout(r.state, r.state.client_width, r.state.client_height);
    const std::span<const TreemapCell> cells = treemap_cells(r.state, layout);
    ASSERT_EQ(cells.size(), list.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].name, list[i]) << i;
        // The list runs from the largest size down, so cell i stands for row i.
        EXPECT_EQ(cells[i].row, std::optional<std::size_t>{i});
    }
}

TEST(TreemapCells, GenerationsAreNeverShared) {
    ListRows a, b;
    EXPECT_EQ(a.generation(), b.generation());  // both empty
    // Both lists now hold one default row. Equal contents must still get different generations,
    // since kept cells are matched to a list by this number and not by comparing rows.
    a.push_back({});
    b.push_back({});
    EXPECT_NE(a.generation(), b.generation());
    const ListRows copy = a;
    // A copy holds the same rows, so it may share the number until one of the two changes.
    EXPECT_EQ(copy.generation(), a.generation());
    const std::uint64_t before = a.generation();
    // Reordering a single row moves nothing, yet it counts as a change.
    a.reorder({0});
    EXPECT_NE(a.generation(), before);
    a = std::vector<ListRow>(3);
    EXPECT_NE(a.generation(), copy.generation());
}

}  // namespace
}  // namespace vesk::ui

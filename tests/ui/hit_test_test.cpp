/*
 * Checks which target lies under a point of the window and which buttons can be used. A test sets
 * up an AppState, computes a Layout from it for a window of 1280 by 800 and passes both with a
 * point to hit_test. The answer depends on the state as well as on the rectangles, so tests change
 * the selection, the scroll offsets or the stop flag and ask again with the same layout. Fixed
 * coordinates tie these tests to the layout's measures: a change there moves the expected points.
 */
#include "ui/hit_test.h"

#include <gtest/gtest.h>

#include <string>

#include "core/squarify.h"
#include "ui/app_state.h"

namespace vesk::ui {
namespace {

TEST(HitTargetEquality, ComparesOnlyTheNamingField) {
    struct Case {
        HitTarget a, b;
        bool equal;
    };
    // Buttons and columns are named by the second field, rows and cells by the third, and the
    // field not in use is ignored. So Stop equals {Button, 2, 77}, while list row 3 and tree row 3
    // differ by kind alone.
    const Case cases[] = {
        {HitTarget::nothing(), HitTarget::nothing(), true},
        {HitTarget::nothing(), HitTarget{HitKind::Nothing, 4, 9}, true},
        {HitTarget::button(ButtonId::Stop), HitTarget{HitKind::Button, 2, 77}, true},
        {HitTarget::button(ButtonId::Stop), HitTarget::button(ButtonId::Rescan), false},
        {HitTarget::column(ListColumn::Size), HitTarget{HitKind::ColumnHeader, 1, 5}, true},
        {HitTarget::list_row(3), HitTarget{HitKind::ListRow, 9, 3}, true},
        {HitTarget::list_row(3), HitTarget::list_row(4), false},
        {HitTarget::list_row(3), HitTarget::tree_row(3), false},
        {HitTarget::treemap_cell(3), HitTarget::list_row(3), false},
        {HitTarget::tree_row(0), HitTarget::nothing(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << int(c.a.kind) << "/" << int(c.b.kind);
        // Asked both ways round, as equality must not depend on which side a target stands.
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

// A Results state at 1280 × 800 whose list shows `list_count` rows of falling sizes.
class ResultsHit : public ::testing::Test {
protected:
    void SetUp() override { fill(5, 40); }

    // Starts from a new AppState, so selection and scroll offsets set earlier in a test are gone
    // after a second call. The rows are put in by hand and the tree stays empty, but it has to be
    // present: Results mode without a tree shows the welcome screen. The layout comes last because
    // it is computed from the finished state.
    void fill(std::size_t list_count, std::size_t tree_count) {
        state = AppState{};
        state.mode = ViewMode::Results;
        state.tree = ScanTree{};
        state.scanned_root = path_from_text("C:\\data");
        for (std::size_t i = 0; i < tree_count; ++i) state.tree_rows.push_back({i, 0, false, false});
        for (std::size_t i = 0; i < list_count; ++i)
            state.list_rows.push_back(
                {std::nullopt, std::nullopt, "f" + std::to_string(i), {}, 1000 - i, 0, false});
        layout = compute_layout(state, 1280, 800);
    }
    HitTarget at(std::int64_t x, std::int64_t y) const { return hit_test(state, layout, x, y); }

    AppState state;
    Layout layout;
};

// A disabled button gives no target at all, even with the pointer inside its rectangle. The same
// point (580, 20) turns from nothing into Recycle once a row is selected, and row 0 counts as a
// selection.
TEST_F(ResultsHit, DisabledToolbarButtonFallsThrough) {
    EXPECT_EQ(at(580, 20), HitTarget::nothing());  // Recycle without a list selection
    state.list_selection = 0;
    EXPECT_EQ(at(580, 20), HitTarget::button(ButtonId::Recycle));
    EXPECT_EQ(at(380, 20), HitTarget::nothing());  // Stop outside Scanning
    EXPECT_EQ(at(300, 20), HitTarget::button(ButtonId::Rescan));
    // The tree is still there, so this shows that Rescan needs the scanned root as well.
    state.scanned_root.reset();
    EXPECT_EQ(at(300, 20), HitTarget::nothing());
    EXPECT_EQ(at(110, 9), HitTarget::button(ButtonId::ScanFolder));
    EXPECT_EQ(at(234, 20), HitTarget::nothing());  // right edges are exclusive
    EXPECT_EQ(at(1250, 20), HitTarget::button(ButtonId::Support));
}

// The header reaches down to y 90 and the first row starts at 91, so the points at 90 and 91 test
// both sides of that edge.
TEST_F(ResultsHit, ColumnHeadersBeforeRows) {
    EXPECT_EQ(at(400, 59), HitTarget::column(ListColumn::Name));
    EXPECT_EQ(at(971, 90), HitTarget::column(ListColumn::Size));
    EXPECT_EQ(at(1176, 70), HitTarget::column(ListColumn::PercentOfParent));
    EXPECT_EQ(at(1250, 70), HitTarget::column(ListColumn::Items));
    EXPECT_EQ(at(1260, 70), HitTarget::nothing());  // header band right of the last column
    EXPECT_EQ(at(400, 91), HitTarget::list_row(0));
}

// Tree rows are 27 high and list rows 28, both starting at y 91. The list point at 91 + 4 × 28 +
// 27 = 230 is the last pixel of row 4, and one further down is past the five rows. A tree offset
// of 270 hides exactly ten rows.
TEST_F(ResultsHit, RowsUnderThePointer) {
    EXPECT_EQ(at(100, 91), HitTarget::tree_row(0));
    EXPECT_EQ(at(100, 91 + 2 * 27), HitTarget::tree_row(2));
    EXPECT_EQ(at(400, 91 + 4 * 28 + 27), HitTarget::list_row(4));
    EXPECT_EQ(at(400, 91 + 5 * 28), HitTarget::nothing());  // below the last list row
    state.tree_scroll = 27 * 10;
    EXPECT_EQ(at(100, 91), HitTarget::tree_row(10));
}

// The offsets in the state may be out of range when a point is tested, so they are limited for
// each question and the state is left as it is.
TEST_F(ResultsHit, StoredScrollOffsetsAreClamped) {
    state.list_scroll = 1'000'000;  // five rows never scroll
    state.tree_scroll = -500;
    EXPECT_EQ(at(400, 91), HitTarget::list_row(0));
    EXPECT_EQ(at(100, 91), HitTarget::tree_row(0));

    fill(100, 40);
    state.list_scroll = 1'000'000;  // max 100 × 28 − 354 = 2446
    // 2446 / 28 gives row 87, partly scrolled off at the top. At y 444, the last visible pixel,
    // the offset is 2446 + 353 = 2799, and 2799 / 28 gives 99, the last row.
    EXPECT_EQ(at(400, 91), HitTarget::list_row(2446 / 28));
    EXPECT_EQ(at(400, 444), HitTarget::list_row(99));
    // The largest 32-bit value also shows that the offset is limited before anything is added to
    // it, as a 32-bit sum would overflow. 414 / 27 gives row 15.
    state.tree_scroll = std::numeric_limits<std::int32_t>::max();  // 40 × 27 − 666 = 414
    EXPECT_EQ(at(100, 91), HitTarget::tree_row(414 / 27));
}

TEST_F(ResultsHit, TreemapCellsMapToTheirListRowsAndSmallerItemsToTheLargestOfThem) {
    fill(60, 0);  // more rows than cells: the tail folds into "smaller items"
    // Laid out from the same rows and area the state and layout hold, so the cells found here
    // should be the ones hit_test sees.
    const auto cells =
        layout_treemap(state.list_rows.size(), treemap_rows(state.list_rows), layout.treemap_area);
    ASSERT_FALSE(cells.empty());
    bool saw_aggregate = false;
    for (const auto& cell : cells) {
        // The centre keeps the point clear of the edges, where a neighbouring cell could answer.
        const std::int64_t x = cell.rect.left + cell.rect.width() / 2;
        const std::int64_t y = cell.rect.top + cell.rect.height() / 2;
        if (cell.row) {
            EXPECT_EQ(at(x, y), HitTarget::treemap_cell(*cell.row)) << cell.name;
        } else {
            saw_aggregate = true;
            // Rows 48 to 59 fold into it; a click on it selects the largest of them.
            EXPECT_EQ(at(x, y), HitTarget::smaller_items(48));
        }
    }
    // Without this the test would also pass if no rows were folded and the branch above never ran.
    EXPECT_TRUE(saw_aggregate);
}

// The points cover the three large buttons, the gap between the first two and the toolbar's
// Support button, which works here too.
TEST(HitTest, WelcomeButtonsAreLiveOnTheWelcomeScreen) {
    AppState state = make_app_state(96, false, "Local Disk (C:)");
    state.mode = ViewMode::Results;  // without a tree: the welcome screen
    const Layout layout = compute_layout(state, 1280, 800);
    EXPECT_EQ(hit_test(state, layout, 371, 438), HitTarget::button(ButtonId::ScanFolder));
    EXPECT_EQ(hit_test(state, layout, 600, 479), HitTarget::button(ButtonId::HomeFolder));
    EXPECT_EQ(hit_test(state, layout, 908, 450), HitTarget::button(ButtonId::LocalDisk));
    EXPECT_EQ(hit_test(state, layout, 564, 450), HitTarget::nothing());  // the gap
    EXPECT_EQ(hit_test(state, layout, 1240, 20), HitTarget::button(ButtonId::Support));
}

TEST(HitTest, ScanningOnlyHitsStopAndSupport) {
    AppState state;
    state.mode = ViewMode::Scanning;
    const Layout layout = compute_layout(state, 1280, 800);
    EXPECT_EQ(hit_test(state, layout, 600, 500), HitTarget::button(ButtonId::Stop));
    EXPECT_EQ(hit_test(state, layout, 640, 280), HitTarget::nothing());  // the icon
    EXPECT_EQ(hit_test(state, layout, 1240, 20), HitTarget::button(ButtonId::Support));
    // Once a stop is asked for, the button at the same point goes dead, so a second click does
    // nothing.
    state.stop_requested = true;
    EXPECT_EQ(hit_test(state, layout, 600, 500), HitTarget::nothing());
}

TEST(ButtonEnabled, FollowsTheEffectiveMode) {
    struct Case {
        ViewMode mode;
        bool tree, root, selection, stop_requested;
        ButtonId id;
        bool enabled;
    };
    using enum ButtonId;
    // The four flags are tree, root, selection and stop_requested, in that order. Results without
    // a tree behaves as the welcome screen, so LocalDisk is enabled there and Reveal is not.
    // Rescan needs both a tree and a root, while Recycle needs a selection but no root.
    const Case cases[] = {
        {ViewMode::Idle, false, false, false, false, ScanFolder, true},
        {ViewMode::Scanning, false, false, false, false, Support, true},
        {ViewMode::Results, true, true, false, false, Rescan, true},
        {ViewMode::Results, true, false, false, false, Rescan, false},
        {ViewMode::Results, false, true, false, false, Rescan, false},
        {ViewMode::Scanning, false, false, false, false, Stop, true},
        {ViewMode::Scanning, false, false, false, true, Stop, false},
        {ViewMode::Results, true, false, false, false, Stop, false},
        {ViewMode::Results, true, false, false, false, Reveal, true},
        {ViewMode::Results, false, false, false, false, Reveal, false},
        {ViewMode::Results, true, false, true, false, Recycle, true},
        {ViewMode::Results, true, false, false, false, Recycle, false},
        {ViewMode::Idle, false, false, false, false, HomeFolder, true},
        {ViewMode::Results, false, false, false, false, LocalDisk, true},
        {ViewMode::Scanning, false, false, false, false, LocalDisk, false},
    };
    for (const auto& c : cases) {
        AppState state;
        state.mode = c.mode;
        if (c.tree) state.tree = ScanTree{};
        // An empty path is enough, because only the presence of a root counts, not its value.
        if (c.root) state.scanned_root = PlatformPath{};
        if (c.selection) state.list_selection = 0;
        state.stop_requested = c.stop_requested;
        EXPECT_EQ(button_enabled(state, c.id), c.enabled)
            << button_label(c.id) << " in mode " << int(c.mode) << " tree " << c.tree;
    }
}

TEST(ButtonLabels, FixedTableAndWelcomeOverrides) {
    // The order must follow the values of ButtonId, since the loop turns each index into a button.
    const char* labels[] = {"Scan Folder", "Rescan",          "Stop",   "Reveal", "Recycle",
                            "Home Folder", "Local Disk (C:)", "Support"};
    for (std::uint8_t i = 0; i < BUTTON_COUNT; ++i) EXPECT_EQ(button_label(ButtonId{i}), labels[i]);
    // The welcome screen has its own text for ScanFolder and takes the disk's label from the
    // caller. HomeFolder keeps its label from the table, whichever disk is passed.
    EXPECT_EQ(welcome_button_label(ButtonId::ScanFolder, std::nullopt), "Choose Folder\u2026");
    EXPECT_EQ(welcome_button_label(ButtonId::LocalDisk, "Local Disk (D:)"), "Local Disk (D:)");
    EXPECT_EQ(welcome_button_label(ButtonId::HomeFolder, "Local Disk (D:)"), "Home Folder");
}

}  // namespace
}  // namespace vesk::ui

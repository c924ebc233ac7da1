// Deep trees and unreadable folders in the two panes and the status line.
#include <gtest/gtest.h>

#include <string>

#include "results_fixture.h"
#include "ui/folder_views.h"
#include "ui/hit_test.h"
#include "ui/input.h"
#include "ui/layout.h"
#include "ui/scale.h"
#include "ui/scroll.h"
#include "ui/unreadable.h"

namespace vesk::ui {
namespace {

using testing::Results;

TEST(TreeIndent, NamesKeepTheirRoomAndTheIconStaysClearOfTheSizeAtAnyDepth) {
    struct Case {
        std::uint32_t dpi;
        std::int64_t width, height;
    };
    for (const Case c :
         {Case{96, 1060, 700}, Case{96, 1600, 900}, Case{144, 1590, 1050}, Case{192, 2120, 1400}}) {
        AppState state = make_app_state(c.dpi, false, std::nullopt);
        state.mode = ViewMode::Results;
        state.tree = ScanTree{};
        const Layout layout = compute_layout(state, c.width, c.height);
        const Rect& rows = layout.tree_rows;
        ASSERT_FALSE(rows.empty());
        std::int64_t previous = -1;
        bool capped = false;
        for (std::uint64_t depth = 0; depth <= 30; ++depth) {
            const TreeRowGeometry g = tree_row_geometry(c.dpi, rows, depth);
            const std::int64_t icon_right = g.expander_right + scale(16, c.dpi);
            EXPECT_LT(icon_right, g.name_left) << c.dpi << " depth " << depth;
            EXPECT_LT(g.size_left, g.size_right) << "the size is shown";
            EXPECT_GE(g.size_left - scale(6, c.dpi) - g.name_left, scale(TREE_NAME_MIN_WIDTH, c.dpi))
                << c.dpi << " depth " << depth;
            EXPECT_GE(g.expander_left, rows.left);
            // One step a level until the cap, then the same place for every deeper level.
            if (previous >= 0) {
                const std::int64_t step = g.expander_left - previous;
                if (step == 0) capped = true;
                EXPECT_EQ(step, capped ? 0 : scale(14, c.dpi)) << c.dpi << " depth " << depth;
            }
            previous = g.expander_left;
        }
        EXPECT_TRUE(capped) << c.dpi;
        EXPECT_GE((tree_row_geometry(c.dpi, rows, 30).expander_left - rows.left - scale(8, c.dpi)) /
                      scale(14, c.dpi),
                  5)
            << "the cap leaves several levels visible";
    }
}

TEST(TreeIndent, AVeryNarrowPaneGivesUpTheSizeBeforeTheName) {
    const Rect rows{10, 0, 10 + 100, 500};
    const TreeRowGeometry g = tree_row_geometry(96, rows, 40);
    EXPECT_EQ(g.expander_left, 18);  // no indent left
    EXPECT_EQ(g.size_left, g.size_right);
    EXPECT_LT(g.expander_right + 16, g.name_left);
    EXPECT_LT(g.name_left, g.size_right);
}

TEST(TreeIndent, ClicksFindTheExpanderWhereADeepRowDrawsIt) {
    std::string chain;
    for (int i = 0; i < 30; ++i) chain += "d" + std::to_string(i) + "/";
    Results r(chain + "f 1\n");
    r.state.client_width = 1060;
    r.state.client_height = 700;
    // Open the deepest folder: every ancestor is expanded and its row is in the tree.
    ui::select_folder(r.state, r.host, r.node_named("d28"));
    const Layout layout = compute_layout(r.state, 1060, 700);
    std::uint64_t deep = 0;
    for (std::uint64_t i = 0; i < r.state.tree_rows.size(); ++i)
        if (r.state.tree_rows[i].node == r.node_named("d28")) deep = i;
    ASSERT_EQ(r.state.tree_rows[deep].depth, 29u);
    const VisibleRows shown = visible_tree_rows(r.state, layout);
    const TreeRowGeometry g = tree_row_geometry(96, layout.tree_rows, 29);
    const auto y = static_cast<std::int32_t>(shown.top_of(deep) + shown.row_height / 2);
    ASSERT_TRUE(r.state.tree_rows[deep].has_children);
    on_left_button_down(r.state, r.host, static_cast<std::int32_t>(g.expander_left), y);
    EXPECT_TRUE(r.state.expanded.contains(r.node_named("d28"))) << "the click toggled the row";
    EXPECT_EQ(r.state.tree_rows.size(), 31u);
}

// Three folders that could not be read (one with a control character in its name), one empty.
constexpr std::string_view UNREADABLE =
    "ok/f 10\n"
    "locked/ !fail Access is denied.\n"
    "locked2/ !fail Access is denied.\n"
    "esc\x1b"
    "name/ !fail Access is denied.\n"
    "empty/\n";

TEST(Unreadable, RowsTellUnreadableFromEmptyFolders) {
    Results r(UNREADABLE);
    const ScanTree& tree = *r.state.tree;
    EXPECT_TRUE(is_unreadable(tree, r.node_named("locked")));
    EXPECT_FALSE(is_unreadable(tree, r.node_named("empty")));
    EXPECT_FALSE(is_unreadable(tree, r.node_named("ok")));
    EXPECT_FALSE(is_unreadable(tree, 9999));
}

TEST(Unreadable, TheBoxListsThePathsEscapedAndCapped) {
    Results r(UNREADABLE);
    const std::string text = unreadable_folders_text(*r.state.tree);
    EXPECT_NE(text.find("3 folders could not be read"), std::string::npos) << text;
    EXPECT_NE(text.find("locked\n"), std::string::npos) << text;
    EXPECT_NE(text.find("esc\\u001bname"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_EQ(text.find("more."), std::string::npos);

    std::string many;
    for (int i = 0; i < 40; ++i) many += "x" + std::to_string(100 + i) + "/ !fail Access is denied.\n";
    Results m(many);
    const std::string capped = unreadable_folders_text(*m.state.tree);
    EXPECT_NE(capped.find("x124"), std::string::npos);
    EXPECT_EQ(capped.find("x125"), std::string::npos) << "in path order, the first 25";
    EXPECT_NE(capped.find("and 15 more."), std::string::npos) << capped;
}

TEST(Unreadable, TheStatusLinesCountOpensTheList) {
    Results r(UNREADABLE);
    const Layout layout = compute_layout(r.state, 1280, 800);
    const Rect count = unreadable_count_rect(r.state, layout);
    ASSERT_FALSE(count.empty());
    const std::int32_t y = (layout.status.top + layout.status.bottom) / 2;
    on_mouse_move(r.state, r.host, count.left + 20, y);
    EXPECT_EQ(r.state.hover.kind, HitKind::UnreadableCount);
    EXPECT_EQ(r.host.cursors.back(), CursorKind::Hand);
    on_left_button_down(r.state, r.host, count.left + 20, y);
    ASSERT_EQ(r.host.errors.size(), 1u);
    EXPECT_EQ(r.host.errors[0].caption, UNREADABLE_CAPTION);

    Results clean("ok/f 10\nempty/\n");
    EXPECT_TRUE(unreadable_count_rect(clean.state, layout).empty());
    on_left_button_down(clean.state, clean.host, count.left + 20, y);
    EXPECT_TRUE(clean.host.errors.empty());
}

}  // namespace
}  // namespace vesk::ui

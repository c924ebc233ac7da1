#include "ui/recycle.h"

#include <gtest/gtest.h>

#include <string>

#include "results_fixture.h"
#include "ui/folder_views.h"

namespace vesk::ui {
namespace {

using testing::Results;

TEST(RecycleTexts, FailureWithAndWithoutErrorAndCancellation) {
    EXPECT_EQ(recycle_failure_text("C:\\a\\b.txt", RECYCLE_STEP_OPEN, "Access is denied."),
              "Could not move \"C:\\a\\b.txt\" to the Recycle Bin (the item could not be opened: Access is "
              "denied.). The Recycle Bin may be unavailable or disabled on this drive, or the item may be "
              "protected (access denied or blocked by Controlled Folder Access).");
    EXPECT_EQ(
        recycle_failure_text("C:\\x", RECYCLE_STEP_VERIFY, std::nullopt),
        "Could not move \"C:\\x\" to the Recycle Bin (Windows did not remove the item). The Recycle Bin "
        "may be unavailable or disabled on this drive, or the item may be protected (access denied or "
        "blocked by Controlled Folder Access).");
    EXPECT_EQ(recycle_cancelled_text("C:\\x"),
              "Moving \"C:\\x\" to the Recycle Bin was cancelled or did not complete.");
}

// 30 files in deep (f00 the smallest), so the list scrolls; sizes of the ancestors are known.
std::string deep_tree() {
    std::string d = "sub/other.bin 50\n";
    for (int i = 0; i < 30; ++i)
        d += "sub/deep/f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " " +
             std::to_string(100 + i) + "\n";
    return d;
}

struct DeepResults : Results {
    DeepResults() : Results(deep_tree()) {
        select_folder(state, host, node_named("deep"));
        state.list_scroll = 100;
    }
};

TEST(Recycle, DoesNothingWithoutAResultOrASelectedRow) {
    DeepResults r;
    const auto before = r.state.tree->nodes[r.node_named("deep")].size;
    r.host.confirm_answer = true;
    for (auto pick : {std::optional<std::uint64_t>{}, std::optional<std::uint64_t>{30},
                      std::optional<std::uint64_t>{99}}) {
        r.state.list_selection = pick;
        move_to_recycle_bin(r.state, r.host);
    }
    r.state.list_selection = 0;
    r.state.mode = ViewMode::Idle;
    move_to_recycle_bin(r.state, r.host);
    EXPECT_TRUE(r.host.confirms.empty());
    EXPECT_TRUE(r.host.recycled.empty());
    EXPECT_EQ(r.state.tree->nodes[r.node_named("deep")].size, before);
}

TEST(Recycle, ProtectedLocationIsRefusedBeforeAnyQuestion) {
    DeepResults r;
    r.state.list_selection = r.row_named("f05");
    r.fs->protected_paths.insert(r.fs->path("sub/deep/f05"));
    r.host.confirm_answer = true;
    const auto rows = r.state.list_rows.size();
    move_to_recycle_bin(r.state, r.host);
    ASSERT_EQ(r.host.errors.size(), 1u);
    EXPECT_EQ(r.host.errors[0].caption, "Protected location");
    EXPECT_EQ(r.host.errors[0].text,
              "\"f05\" is a protected location and can't be moved to the Recycle Bin.");
    EXPECT_TRUE(r.host.confirms.empty());
    EXPECT_TRUE(r.host.recycled.empty());
    EXPECT_EQ(r.state.list_rows.size(), rows);
    EXPECT_EQ(r.state.list_selection, r.row_named("f05"));
}

TEST(Recycle, NoMovesNothingAndShowsNothingElse) {
    DeepResults r;
    r.state.list_selection = r.row_named("f05");
    r.host.confirm_answer = false;
    const ScanTree before = *r.state.tree;
    move_to_recycle_bin(r.state, r.host);
    ASSERT_EQ(r.host.confirms.size(), 1u);
    EXPECT_EQ(r.host.confirms[0].caption, "Move to Recycle Bin");
    EXPECT_EQ(r.host.confirms[0].text, "Move \"f05\" to the Recycle Bin?");
    EXPECT_TRUE(r.host.recycled.empty());
    EXPECT_TRUE(r.host.errors.empty());
    EXPECT_EQ(r.state.tree->total_files, before.total_files);
    EXPECT_EQ(r.state.tree->root_node().size, before.root_node().size);
    EXPECT_EQ(r.state.list_selection, r.row_named("f05"));
}

TEST(Recycle, ConfirmedFileComesOffEveryAncestorAndTheList) {
    DeepResults r;
    r.recycle_removes();
    r.host.confirm_answer = true;
    r.state.list_selection = r.row_named("f05");
    const NodeId deep = r.node_named("deep"), sub = r.node_named("sub");
    const ScanTree before = *r.state.tree;
    r.state.list_has_focus = false;
    const int paints = r.host.invalidations;

    move_to_recycle_bin(r.state, r.host);

    EXPECT_EQ(r.host.recycled, std::vector<PlatformPath>{r.fs->path("sub/deep/f05")});
    EXPECT_TRUE(r.host.errors.empty());
    const ScanTree& t = *r.state.tree;
    for (NodeId id : {deep, sub, NodeId{0}}) EXPECT_EQ(t.nodes[id].size, before.nodes[id].size - 105) << id;
    EXPECT_EQ(t.nodes[deep].file_count, 29u);
    EXPECT_EQ(t.total_files, before.total_files - 1);
    EXPECT_EQ(t.total_folders, before.total_folders);
    EXPECT_EQ(r.state.list_rows.size(), 29u);
    for (const ListRow& row : r.state.list_rows) EXPECT_NE(row.name, "f05");
    EXPECT_FALSE(r.state.list_selection);
    EXPECT_TRUE(r.state.list_has_focus);
    EXPECT_EQ(r.state.folder_in_view, deep);
    EXPECT_EQ(r.state.tree_selection, deep);
    EXPECT_EQ(r.state.list_scroll, 100);
    EXPECT_GT(r.host.invalidations, paints);
}

TEST(Recycle, ScrollIsOnlyClampedWhenTheListShrinks) {
    DeepResults r;
    r.recycle_removes();
    r.host.confirm_answer = true;
    r.state.list_scroll = 1000000;
    clamp_scrolls(r.state);
    const std::int32_t bottom = r.state.list_scroll;
    r.state.list_selection = 0;
    move_to_recycle_bin(r.state, r.host);
    EXPECT_EQ(r.state.list_scroll, bottom - 28);  // one row fewer at 96 DPI
}

TEST(Recycle, FolderTakesItsWholeSubtreeOffTheTotals) {
    // big holds 3 folders and 10 files in all.
    Results r(R"(
        keep.bin 7
        big/a 1
        big/b 2
        big/s1/c 3
        big/s1/d 4
        big/s2/e 5
        big/s2/f 6
        big/s2/g 7
        big/s3/h 8
        big/s3/i 9
        big/s3/j 10
    )");
    r.recycle_removes();
    r.host.confirm_answer = true;
    const NodeId big = r.node_named("big");
    expand(r.state, r.host, big);
    const ScanTree before = *r.state.tree;
    r.state.list_selection = r.row_named("big");

    move_to_recycle_bin(r.state, r.host);

    const ScanTree& t = *r.state.tree;
    EXPECT_EQ(t.total_folders, before.total_folders - 4);
    EXPECT_EQ(t.total_files, before.total_files - 10);
    EXPECT_EQ(t.root_node().size, 7u);
    EXPECT_TRUE(t.root_node().children.empty());
    EXPECT_FALSE(r.state.expanded.contains(big));
    EXPECT_EQ(r.names(), std::vector<std::string>{"keep.bin"});
    EXPECT_EQ(r.state.tree_rows.size(), 1u);  // only the root is left in the tree
}

TEST(Recycle, ShellErrorThenItemGoneStillUpdatesTheTree) {
    DeepResults r;
    r.recycle_removes();
    r.host.recycle_error = "Could not move it.";
    r.host.confirm_answer = true;
    r.state.list_selection = r.row_named("f29");
    const auto files = r.state.tree->total_files;
    move_to_recycle_bin(r.state, r.host);
    ASSERT_EQ(r.host.errors.size(), 1u);
    EXPECT_EQ(r.host.errors[0],
              (testing::FakeWindowHost::Box{"Couldn't move it to the Recycle Bin", "Could not move it."}));
    EXPECT_EQ(r.state.tree->total_files, files - 1);
    EXPECT_FALSE(r.state.list_selection);
}

TEST(Recycle, ShellErrorWithTheItemStillThereChangesNothing) {
    DeepResults r;
    r.host.recycle_error = "Could not move it.";
    r.host.confirm_answer = true;
    r.state.list_selection = r.row_named("f29");
    const auto files = r.state.tree->total_files;
    move_to_recycle_bin(r.state, r.host);
    EXPECT_EQ(r.host.errors.size(), 1u);
    EXPECT_EQ(r.state.tree->total_files, files);
    EXPECT_EQ(r.state.list_selection, r.row_named("f29"));
    EXPECT_EQ(r.state.list_rows.size(), 30u);
}

TEST(Recycle, ATreeReplacedDuringTheMoveIsLeftAlone) {
    DeepResults r;
    r.host.confirm_answer = true;
    r.state.list_selection = r.row_named("f05");
    // While the shell works, a folder dropped on the window is scanned to its end.
    r.host.on_recycle = [&r](const PlatformPath& p) {
        r.fs->gone.insert(p);
        r.host.gone.insert(p);
        start_scan(r.state, r.host, r.fs->path("sub"));
        r.host.run_thread(r.host.threads.size() - 1);
        poll_scan(r.state, r.host);
    };
    move_to_recycle_bin(r.state, r.host);
    ASSERT_EQ(r.state.mode, ViewMode::Results);
    ASSERT_EQ(r.state.tree->root_node().name(), "sub");
    // The new scan already saw the disk without the file; nothing is subtracted a second time.
    const ScanTree& t = *r.state.tree;
    std::uint64_t sum = 0;
    for (const Node& n : t.nodes) sum += n.own_size;
    EXPECT_EQ(t.root_node().size, sum);
}

TEST(RemoveItemFromTree, FolderRowThatIsTheFolderInViewOrOutOfRangeChangesOnlyTheViews) {
    DeepResults r;
    const ScanTree before = *r.state.tree;
    ListRow odd = r.state.list_rows[0];
    odd.is_folder = true;
    for (std::optional<NodeId> node :
         {std::optional<NodeId>{}, std::optional<NodeId>{999}, std::optional<NodeId>{r.state.folder_in_view},
          std::optional<NodeId>{0}}) {
        odd.node = node;
        r.state.list_selection = 1;
        remove_item_from_tree(r.state, r.host, odd);
        EXPECT_EQ(r.state.tree->total_folders, before.total_folders);
        EXPECT_EQ(r.state.tree->total_files, before.total_files);
        EXPECT_FALSE(r.state.list_selection);
    }
}

}  // namespace
}  // namespace vesk::ui

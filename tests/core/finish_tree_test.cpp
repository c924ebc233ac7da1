#include "core/finish_tree.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/saturating.h"

namespace vesk {
namespace {

using std::chrono::hours;
using std::chrono::steady_clock;

void join_with_backslash(PlatformPath& folder, PlatformPathView name) {
    folder.push_back(PathChar('\\'));
    folder.append(name);
}

// A root with 2 files of 10 bytes in all, "a" with 1 file of 5 bytes, "a/b" with 3 files of 7; the
// totals, the root's name and the clock as a source might leave them before it is finished.
ScanTree built_tree() {
    ScanTree t;
    t.nodes.emplace_back(std::nullopt, "as the table names it");
    append_folder(t.nodes, 0, "a");
    append_folder(t.nodes, 1, "b");
    t.nodes[0].own_size = 10;
    t.nodes[0].file_count = 2;
    t.nodes[1].own_size = 5;
    t.nodes[1].file_count = 1;
    t.nodes[2].own_size = 7;
    t.nodes[2].file_count = 3;
    roll_up(t.nodes);
    sort_children(t.nodes);
    t.total_files = 99;
    t.total_folders = 99;
    t.elapsed_ms = 12345;
    t.unreadable_folders = 2;
    return t;
}

// A progress as a scan leaves it half way, or a fast scan that counted files it then did not place.
void stale(ScanProgress& p) {
    p.files = 1000;
    p.folders = 50;
    p.bytes = 1;
    p.unreadable = 9;
    p.cancelled = true;
    p.done = false;
}

TEST(FinishTree, SetsTheRootAndTheTotalsFromTheNodes) {
    ScanTree t = built_tree();
    ScanProgress progress;
    stale(progress);
    finish_tree(t, {path_from_text("top"), "Top", &join_with_backslash}, steady_clock::now() - hours(1),
                progress);

    EXPECT_EQ(t.root, 0u);
    EXPECT_EQ(t.root_path, path_from_text("top"));
    EXPECT_EQ(t.join_rule, &join_with_backslash);
    EXPECT_EQ(t.root_node().name(), "Top");
    EXPECT_EQ(node_path(t, 2), path_from_text("top\\a\\b"));
    EXPECT_EQ(t.total_files, 6u);
    EXPECT_EQ(t.total_folders, 2u);
    EXPECT_EQ(t.unreadable_folders, 2u);
    EXPECT_GE(t.elapsed_ms, 3'600'000u);
    EXPECT_EQ(t.root_node().size, 22u) << "sizes are the caller's";

    // The progress ends as a completed listing scan leaves it.
    EXPECT_EQ(progress.files, 6u);
    EXPECT_EQ(progress.folders, 2u);
    EXPECT_EQ(progress.bytes, 22u);
    EXPECT_EQ(progress.unreadable, 2u);
    EXPECT_FALSE(progress.cancelled);
    EXPECT_TRUE(progress.done);
}

TEST(FinishTree, ATimeBeforeTheStartCountsAsNone) {
    ScanTree t = built_tree();
    ScanProgress progress;
    finish_tree(t, {path_from_text("top"), "Top"}, steady_clock::now() + hours(1), progress);
    EXPECT_EQ(t.elapsed_ms, 0u);
    EXPECT_EQ(t.join_rule, &join_with_slash);
}

// A fast scan's tree may be rooted elsewhere than at node 0; the file total saturates as every
// count of a tree does.
TEST(FinishTree, FollowsTheTreesRootAndSaturates) {
    ScanTree t;
    t.nodes.resize(2);
    t.nodes[0].file_count = U64_MAX - 1;
    t.nodes[1].file_count = 5;
    t.nodes[1].own_size = 4096;
    roll_up(t.nodes);
    t.root = 1;
    ScanProgress progress;
    finish_tree(t, {path_from_text("r"), "r"}, steady_clock::now(), progress);
    EXPECT_EQ(t.nodes[1].name(), "r");
    EXPECT_EQ(t.nodes[0].name(), "");
    EXPECT_EQ(t.total_files, U64_MAX);
    EXPECT_EQ(t.total_folders, 1u);
    EXPECT_EQ(progress.bytes, 4096u);
    EXPECT_EQ(progress.files, U64_MAX);
}

}  // namespace
}  // namespace vesk

// A finished tree as a snapshot: copied or read in place, with its names' own units.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/history/history_format.h"
#include "core/history/history_store.h"
#include "core/history/snapshot.h"
#include "history_fixtures.h"
#include "support/temp_folder.h"

namespace vesk {
namespace {

using testing::hand_tree;
using testing::names_in;
using testing::TempFolder;

TEST(Snapshot, RoundTripsATreeWithItsOriginalUnits) {
    TempFolder dir;
    const HistoryStore store(dir.platform());
    const ScanTree tree = hand_tree();
    const std::optional<Snapshot> snap = snapshot_of(tree, 1'783'000'000);
    ASSERT_TRUE(snap);
    ASSERT_EQ(snap->folders.size(), 4u);
    EXPECT_EQ(snap->name(snap->folders[3]), tree.nodes[3].units());
    EXPECT_EQ(snap->folders[3].parent, 1u);
    // The tree read in place is the same snapshot, byte for byte.
    const TreeSource in_place(tree, tree.root_path, 1'783'000'000);
    EXPECT_TRUE(same_snapshot(in_place, *snap));
    EXPECT_EQ(encode_snapshot(in_place), encode_snapshot(*snap));

    EXPECT_FALSE(store.latest(tree.root_path));
    EXPECT_FALSE(store.compare(in_place));
    ASSERT_TRUE(store.record(in_place).ok());
    const std::optional<Snapshot> back = store.latest(tree.root_path);
    ASSERT_TRUE(back);
    EXPECT_TRUE(same_snapshot(*back, *snap));
    EXPECT_EQ(back->folders[1].file_count, 3u);
    EXPECT_EQ(back->folders[0].size, 700u);
    // Read as it is matched, it gives what matching the decoded snapshot gives: every folder itself.
    const std::optional<Baseline> streamed = store.compare(in_place);
    ASSERT_TRUE(streamed);
    EXPECT_EQ(streamed->scanned_at, 1'783'000'000);
    ASSERT_EQ(streamed->before.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(streamed->before[i], tree.nodes[i].size) << i;
    // The same root spelt with a trailing separator is the same root.
    EXPECT_TRUE(store.latest(path_from_text("/data/root/")));
    EXPECT_FALSE(store.latest(path_from_text("/data/other")));
    // Nothing but the one file is left in the folder.
    EXPECT_EQ(names_in(dir.path()).size(), 1u);
}

}  // namespace
}  // namespace vesk

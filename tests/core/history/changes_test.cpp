// A tree matched to the previous scan of its root, folder by folder, and the texts of the changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/history/changes.h"
#include "core/history/history_store.h"
#include "core/history/local_time.h"
#include "core/history/snapshot.h"
#include "support/fake_file_system.h"
#include "support/scan_once.h"
#include "support/temp_folder.h"

namespace vesk {
namespace {

using testing::FakeFileSystem;
using testing::scan_once;
using testing::TempFolder;

// The fixture scanned twice, with folders grown, shrunk, added, removed and renamed in between.
TEST(Changes, MatchesTheSecondScanToTheFirstByFolderPath) {
    const FakeFileSystem first(
        "grows/a 100\n"
        "shrinks/b 500\n"
        "same/c 50\n"
        "gone/sub/d 70\n"
        "oldname/e 30\n"
        "Case/f 10\n");
    const FakeFileSystem second(
        "grows/a 100\n"
        "grows/more/g 400\n"
        "shrinks/b 200\n"
        "same/c 50\n"
        "newname/e 30\n"
        "case/f 10\n"
        "fresh/h 5\n");
    const Snapshot before = *snapshot_of(scan_once(first, first.root()), 1);
    const ScanTree now = scan_once(second, second.root());
    const Baseline b = match_snapshots(before, TreeSource(now, now.root_path, 2));
    ASSERT_EQ(b.before.size(), now.nodes.size());
    EXPECT_EQ(b.scanned_at, 1);
    // Through the store, read as it is matched: the same.
    TempFolder dir;
    const HistoryStore store(dir.platform());
    ASSERT_TRUE(store.record(before).ok());
    const std::optional<Baseline> streamed = store.compare(TreeSource(now, now.root_path, 2));
    ASSERT_TRUE(streamed);
    for (std::size_t i = 0; i < now.nodes.size(); ++i) EXPECT_EQ(streamed->before[i], b.before[i]) << i;

    const auto change = [&](std::string_view name) {
        for (NodeId i = 0; i < now.nodes.size(); ++i)
            if (now.nodes[i].name() == name)
                return change_text(folder_change(now.nodes[i].size, b.before[i]));
        ADD_FAILURE() << name;
        return std::string();
    };
    EXPECT_EQ(change("grows"), "+400 bytes");
    EXPECT_EQ(change("more"), "new");
    EXPECT_EQ(change("shrinks"),
              "\u2212"
              "300 bytes");
    EXPECT_EQ(change("same"), "");
    EXPECT_EQ(change("newname"), "new");  // a rename is one folder gone and one new
    EXPECT_EQ(change("case"), "new");     // names are matched by their units, as the tree keeps them
    EXPECT_EQ(change("fresh"), "new");
    // The root: +400 − 300 + 5 − 70 (gone/sub/d): what vanished is inside its parent's change.
    EXPECT_EQ(folder_change(now.nodes[0].size, b.before[0]).bytes, 400 - 300 + 5 - 70);
}

// Two scans list the same folders in other orders: every folder is still found by its path, in a
// tree wide and deep enough that folders are looked up far from where they were placed.
TEST(Changes, MatchesByPathWhateverOrderEitherScanListedTheFoldersIn) {
    Snapshot a;
    a.root_path = path_from_text("/r");
    const auto add = [](Snapshot& s, std::uint32_t parent, std::string_view name, std::uint64_t size) {
        const PlatformPath units = path_from_text(name);
        s.folders.push_back({parent, static_cast<std::uint32_t>(units.size()), size,
                             static_cast<std::uint32_t>(s.names.size()), 0});
        s.names += units;
    };
    add(a, 0, "", 1);
    std::uint64_t seed = 12345;
    const auto next = [&] { return seed = seed * 6364136223846793005ull + 1442695040888963407ull; };
    for (std::uint32_t i = 1; i < 3000; ++i) {
        // A wide root, folders of a few dozen, and chains.
        const std::uint32_t parent = i < 300 ? 0 : static_cast<std::uint32_t>((next() >> 33) % i);
        add(a, parent, "f" + std::to_string((next() >> 40) % 100000) + "-" + std::to_string(i), 10 + i);
    }
    // b: the same folders depth first, each folder's sub-folders in reverse; every tenth renamed.
    std::vector<std::vector<std::uint32_t>> children(a.folders.size());
    for (std::uint32_t i = 1; i < a.folders.size(); ++i) children[a.folders[i].parent].push_back(i);
    Snapshot b;
    b.root_path = a.root_path;
    std::vector<std::uint32_t> b_of(a.folders.size());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stack{{0, 0}};  // (a's folder, b's parent)
    while (!stack.empty()) {
        const auto [in_a, parent] = stack.back();
        stack.pop_back();
        b_of[in_a] = static_cast<std::uint32_t>(b.folders.size());
        const std::string name = path_to_text(a.name(a.folders[in_a]));
        add(b, parent, in_a % 10 == 5 ? name + "x" : name, 2 * a.folders[in_a].size);
        for (const std::uint32_t c : children[in_a]) stack.push_back({c, b_of[in_a]});
    }
    const auto renamed_on_the_way = [&](std::uint32_t i) {
        for (; i != 0; i = a.folders[i].parent)
            if (i % 10 == 5) return true;
        return false;
    };
    TempFolder dir;
    const HistoryStore store(dir.platform());
    ASSERT_TRUE(store.record(a).ok());
    const Baseline held = match_snapshots(a, b);
    const std::optional<Baseline> streamed = store.compare(b);
    ASSERT_TRUE(streamed);
    for (std::uint32_t i = 0; i < a.folders.size(); ++i) {
        const std::optional<std::uint64_t> want =
            renamed_on_the_way(i) ? std::nullopt : std::optional<std::uint64_t>(a.folders[i].size);
        EXPECT_EQ(held.before[b_of[i]], want) << i;
        EXPECT_EQ(streamed->before[b_of[i]], want) << i;
    }
    // And the other way round.
    const Baseline back = match_snapshots(b, a);
    for (std::uint32_t i = 0; i < a.folders.size(); ++i)
        EXPECT_EQ(back.before[i], renamed_on_the_way(i)
                                      ? std::nullopt
                                      : std::optional<std::uint64_t>(b.folders[b_of[i]].size))
            << i;
}

// Siblings of one name (a broken link hangs off the root beside a folder of its name): each folder
// of the new tree is matched to one previous folder at most, and what is below the others stays apart.
TEST(Changes, EachFolderIsMatchedToOnePreviousFolderAtMost) {
    Snapshot s;
    s.root_path = path_from_text("/r");
    const auto add = [&](std::uint32_t parent, std::string_view name, std::uint64_t size) {
        const PlatformPath units = path_from_text(name);
        s.folders.push_back({parent, static_cast<std::uint32_t>(units.size()), size,
                             static_cast<std::uint32_t>(s.names.size()), 0});
        s.names += units;
    };
    add(0, "", 100);
    add(0, "a", 10);  // 1
    add(0, "a", 20);  // 2, the same path as 1
    add(2, "x", 30);  // 3, below the second a
    add(1, "x", 40);  // 4, below the first a
    const Baseline b = match_snapshots(s, s);
    EXPECT_EQ(b.before[0], 100u);
    EXPECT_EQ(b.before[1], 10u);
    EXPECT_EQ(b.before[2], std::nullopt);
    EXPECT_EQ(b.before[3], std::nullopt);
    EXPECT_EQ(b.before[4], 40u);
}

TEST(Changes, TextsAndSortKeys) {
    using K = FolderChange::Kind;
    struct Case {
        std::uint64_t size;
        std::optional<std::uint64_t> before;
        FolderChange change;
        std::string_view text;
    };
    const Case cases[] = {
        {1'200'000'000, 0, {K::Sized, 1'200'000'000}, "+1.20 GB"},
        {0,
         340'000'000,
         {K::Sized, -340'000'000},
         "\u2212"
         "340 MB"},
        {5, std::nullopt, {K::New, 5}, "new"},
        {77, 77, {K::Unchanged, 0}, ""},
        {UINT64_MAX, 0, {K::Sized, INT64_MAX}, "+9223372037 GB"},
        {0,
         UINT64_MAX,
         {K::Sized, -INT64_MAX},
         "\u2212"
         "9223372037 GB"},
    };
    for (const Case& c : cases) {
        const FolderChange got = folder_change(c.size, c.before);
        EXPECT_EQ(got.kind, c.change.kind) << c.text;
        EXPECT_EQ(got.bytes, c.change.bytes) << c.text;
        EXPECT_EQ(change_text(got), c.text);
    }
    EXPECT_EQ(signed_size_text(0), "0 bytes");
    // Growth above no change above shrinking; a new folder counts as grown by its size.
    EXPECT_GT(change_sort_key({K::Sized, 2}), change_sort_key({K::New, 1}));
    EXPECT_GT(change_sort_key({K::New, 1}), change_sort_key({}));
    EXPECT_GT(change_sort_key({}), change_sort_key({K::Sized, -1}));
    EXPECT_GT(change_sort_key({K::Sized, -1}), change_sort_key({K::Sized, INT64_MIN}));
    // A size of 2^64 − 1 bytes then is kept as one byte less, never as "new".
    PreviousSizes sizes;
    sizes.assign_none(2);
    sizes.set(0, UINT64_MAX);
    EXPECT_EQ(sizes[0], UINT64_MAX - 1);
    EXPECT_EQ(sizes[1], std::nullopt);
}

// The window and vesk-cli show a previous scan only for the tree it was matched to, and say when it
// was in the same words.
TEST(Changes, ABaselineFitsTheTreeItWasMatchedToAndSaysSinceWhen) {
    const FakeFileSystem fs(
        "a/x 100\n"
        "b/y 200\n");
    const ScanTree tree = scan_once(fs, fs.root());
    const Baseline matched =
        match_snapshots(*snapshot_of(tree, 1'783'000'000), TreeSource(tree, tree.root_path, 2));
    EXPECT_TRUE(baseline_fits(matched, tree));
    Baseline shorter = matched;
    shorter.before.assign_none(tree.nodes.size() - 1);
    EXPECT_FALSE(baseline_fits(shorter, tree));
    Baseline longer = matched;
    longer.before.assign_none(tree.nodes.size() + 1);
    EXPECT_FALSE(baseline_fits(longer, tree));
    EXPECT_FALSE(baseline_fits(Baseline{}, tree));

    for (const std::int64_t now : {std::int64_t{1'783'000'000}, std::int64_t{1'783'000'000 + 86'400 * 3},
                                   std::int64_t{1'783'000'000 - 60}})
        EXPECT_EQ(since_text(matched, now), since_scan_text(matched.scanned_at, now)) << now;
    EXPECT_EQ(since_text(matched, 1'783'000'000 - 60), "since a scan dated later than now");
}

}  // namespace
}  // namespace vesk

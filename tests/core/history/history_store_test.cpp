// The history store: one file per snapshot, the limits, a failed save, the keys of roots.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/history/history_format.h"
#include "core/history/history_store.h"
#include "core/history/snapshot.h"
#include "history_fixtures.h"
#include "support/temp_folder.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using testing::hand_tree;
using testing::names_in;
using testing::put;
using testing::read_file;
using testing::snapshot_files;
using testing::TempFolder;
using testing::write_file;

TEST(HistoryStore, ASaveWritesItsOwnFileAndLeavesTheOlderOnesAsTheyWere) {
    TempFolder dir;
    const HistoryStore store(dir.platform());
    ScanTree tree = hand_tree();
    ASSERT_TRUE(store.record(*snapshot_of(tree, 1)).ok());
    const std::vector<fs::path> first = snapshot_files(dir.path());
    ASSERT_EQ(first.size(), 1u);
    const std::string before = read_file(first[0]);
    const auto written_at = fs::last_write_time(first[0]);
    tree.nodes[0].size = 9;
    ASSERT_TRUE(store.record(*snapshot_of(tree, 2)).ok());
    const std::vector<fs::path> both = snapshot_files(dir.path());
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], first[0]);
    EXPECT_EQ(read_file(both[0]), before);
    EXPECT_EQ(fs::last_write_time(both[0]), written_at);
    EXPECT_EQ(store.latest(tree.root_path)->folders[0].size, 9u);
}

TEST(HistoryStore, KeepsTheEightMostRecentlyWrittenSnapshotsOfARoot) {
    TempFolder dir;
    const HistoryStore store(dir.platform());
    ScanTree tree = hand_tree();
    // The first is dated in the future (the clock went back since): it is dropped like any other.
    const std::int64_t future = 4'000'000'000;
    for (std::int64_t t = 0; t <= 9; ++t) {
        tree.nodes[0].size = static_cast<std::uint64_t>(t);
        ASSERT_TRUE(store.record(*snapshot_of(tree, t == 0 ? future : t)).ok());
        // The most recently written is the one compared with, whatever its date.
        EXPECT_EQ(store.latest(tree.root_path)->scanned_at(), t == 0 ? future : t);
    }
    const std::vector<fs::path> files = snapshot_files(dir.path());
    ASSERT_EQ(files.size(), MAX_SNAPSHOTS);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::optional<Snapshot> s = decode_snapshot(read_file(files[i]));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->scanned_at(), static_cast<std::int64_t>(2 + i));
        EXPECT_EQ(s->folders[0].size, 2 + i);
    }
}

TEST(HistoryStore, KeepsAtMostSixtyFourRootsDroppingTheLeastRecentlyScanned) {
    TempFolder dir;
    const HistoryStore store(dir.platform());
    ScanTree tree = hand_tree();
    const auto root = [](int i) { return path_from_text("/data/r" + std::to_string(i)); };
    // Root 0 is scanned first and again last; roots 1 (dated in the future) and 2 are then the least
    // recently scanned.
    for (int i = 0; i <= static_cast<int>(MAX_HISTORY_ROOTS) + 1; ++i) {
        tree.root_path = root(i);
        ASSERT_TRUE(store.record(*snapshot_of(tree, i == 1 ? 4'000'000'000 : 100 + i)).ok());
    }
    tree.root_path = root(0);
    ASSERT_TRUE(store.record(*snapshot_of(tree, 1000)).ok());
    EXPECT_EQ(snapshot_files(dir.path()).size(), MAX_HISTORY_ROOTS);
    EXPECT_TRUE(store.latest(root(0)));
    EXPECT_FALSE(store.latest(root(1)));
    EXPECT_FALSE(store.latest(root(2)));
    EXPECT_TRUE(store.latest(root(3)));
    EXPECT_TRUE(store.latest(root(static_cast<int>(MAX_HISTORY_ROOTS) + 1)));
}

TEST(HistoryStore, KeepsWithinItsByteLimitsPerRootAndInAll) {
    ScanTree tree = hand_tree();
    const std::uint64_t one = encode_snapshot(*snapshot_of(tree, 1)).size();
    const auto root = [](int i) { return path_from_text("/data/r" + std::to_string(i)); };
    struct Case {
        std::string_view what;
        HistoryLimits limits;
        std::vector<int> roots;                 // scanned in this order, one snapshot each
        std::vector<std::pair<int, int>> kept;  // (root, how many of its snapshots)
    };
    const Case cases[] = {
        {"two fit a root", {8, 64, 2 * one + one / 2, 1 << 30}, {0, 0, 0, 0}, {{0, 2}}},
        {"the newest stays even alone too large", {8, 64, one / 2, 1 << 30}, {0, 0, 0}, {{0, 1}}},
        {"five fit in all, the least recently written go",
         {8, 64, 1 << 30, 5 * one + one / 2},
         {0, 1, 0, 1, 2, 2, 1},
         {{0, 1}, {1, 2}, {2, 2}}},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const HistoryStore store(dir.platform(), c.limits);
        std::int64_t t = 0;
        for (const int r : c.roots) {
            tree.root_path = root(r);
            ASSERT_TRUE(store.record(*snapshot_of(tree, ++t)).ok()) << c.what;
        }
        std::map<int, int> kept;
        for (const fs::path& f : snapshot_files(dir.path())) {
            const std::optional<Snapshot> s = decode_snapshot(read_file(f));
            ASSERT_TRUE(s) << c.what;
            ++kept[std::stoi(path_to_text(s->root_path).substr(7))];
        }
        EXPECT_EQ(kept, (std::map<int, int>(c.kept.begin(), c.kept.end()))) << c.what;
        // The most recently scanned root still compares with its newest snapshot.
        tree.root_path = root(c.roots.back());
        EXPECT_EQ(store.latest(tree.root_path)->scanned_at(), t) << c.what;
    }
}

// The SnapshotSource of a snapshot whose reading fails at folder `at`, as a disk or memory can fail.
class FailingSource final : public SnapshotSource {
public:
    FailingSource(const Snapshot& s, std::uint64_t at) : s_(s), at_(at) {}
    PlatformPathView root() const override { return s_.root(); }
    std::int64_t scanned_at() const override { return s_.scanned_at(); }
    std::uint64_t folder_count() const override { return s_.folder_count(); }
    std::uint64_t parent_of(std::uint64_t i) const override { return s_.parent_of(i); }
    PlatformPathView name_of(std::uint64_t i, PlatformPath& scratch) const override {
        if (i == at_) throw std::runtime_error("the name could not be read");
        return s_.name_of(i, scratch);
    }
    std::uint64_t size_of(std::uint64_t i) const override { return s_.size_of(i); }
    std::uint64_t files_of(std::uint64_t i) const override { return s_.files_of(i); }

private:
    const Snapshot& s_;
    std::uint64_t at_;
};

TEST(HistoryStore, AFailedSaveLeavesTheOlderSnapshotsAndNoTemporaryFile) {
    const ScanTree tree = hand_tree();
    const Snapshot first = *snapshot_of(tree, 1);
    Snapshot second = *snapshot_of(tree, 2);
    second.folders[0].size = 1;

    {
        // The history folder's place is taken by a file: nothing can be written.
        TempFolder dir;
        write_file(dir.path() / "blocked", "x");
        EXPECT_FALSE(HistoryStore((dir.path() / "blocked").native()).record(first).ok());
    }
    for (const std::uint64_t at : {0u, 1u, 3u}) {
        // The save throws part way through the folders: the exception goes on to the caller, and
        // its temporary file goes.
        TempFolder dir;
        const HistoryStore store(dir.platform());
        ASSERT_TRUE(store.record(first).ok());
        const std::vector<std::string> before = names_in(dir.path());
        EXPECT_THROW((void)store.record(FailingSource(second, at)), std::runtime_error) << at;
        EXPECT_EQ(names_in(dir.path()), before) << at;
        EXPECT_EQ(store.latest(tree.root_path)->scanned_at(), 1) << at;
        ASSERT_TRUE(store.record(second).ok()) << at;
        EXPECT_EQ(store.latest(tree.root_path)->scanned_at(), 2) << at;
    }
    {
        // A snapshot the format cannot hold fails with a reason and leaves nothing.
        TempFolder dir;
        const HistoryStore store(dir.platform());
        ASSERT_TRUE(store.record(first).ok());
        const std::vector<std::string> before = names_in(dir.path());
        Snapshot too_long = second;
        too_long.folders[2].name_length = static_cast<std::uint32_t>(MAX_NAME_UNITS + 1);
        too_long.names.resize(too_long.names.size() + MAX_NAME_UNITS + 1, PathChar('n'));
        const Result<void> r = store.record(too_long);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message, "a folder's name is too long for the history");
        EXPECT_EQ(names_in(dir.path()), before);
    }
    {
        // The new file's place is taken by a folder: the rename fails, no temporary file stays.
        TempFolder dir;
        const HistoryStore store(dir.platform());
        const fs::path taken = dir.path() / (history_file_prefix(tree.root_path) + "-0000000000000001.vhist");
        fs::create_directories(taken / "inside");
        EXPECT_FALSE(store.record(first).ok());
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{path_to_text(taken.filename().native())});
        EXPECT_FALSE(store.latest(tree.root_path));
    }
}

TEST(HistoryStore, AFileOfThePreviousFormatIsNoHistoryAndGoesAtTheNextSave) {
    TempFolder dir;
    const HistoryStore store(dir.platform());
    const ScanTree tree = hand_tree();
    const fs::path old = dir.path() / (history_file_prefix(tree.root_path) + ".vhist");
    // Version 1's header, as that format wrote it.
    std::string v1 = "VESKHIST";
    put<std::uint32_t>(v1, 1);
    put<std::uint32_t>(v1, sizeof(PathChar));
    v1 += std::string(300, '\0');
    write_file(old, v1);
    write_file(dir.path() / "notes.txt", "not the store's");
    EXPECT_FALSE(store.latest(tree.root_path));
    EXPECT_FALSE(store.compare(*snapshot_of(tree, 1)));
    ASSERT_TRUE(store.record(*snapshot_of(tree, 1)).ok());
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(dir.path() / "notes.txt"));
    EXPECT_TRUE(store.latest(tree.root_path));
}

TEST(HistoryStore, RootsAreKeyedByTheirExactUnits) {
    struct Case {
        PlatformPath a, b;
        bool same;
    };
#ifdef _WIN32
    const Case cases[] = {
        {L"C:\\Data", L"c:/data", true},
        {L"C:\\Users\\\u00C9va\\", L"c:\\users\\\u00E9va", true},
        {L"C:\\a\\\xD800", L"C:\\a\\\xD801", false},  // unpaired surrogates
        {L"C:\\a\\\xD800", L"C:\\a\\\xFFFD", false},  // and what a conversion would make of them
        {L"C:\\a\\\xDC00x", L"C:\\a\\\xDC00X", true},
        {L"C:\\a", L"C:\\b", false},
    };
#else
    const Case cases[] = {
        {"/a//b/", "/a/b", true},
        {"/", "//", true},
        {"/Data", "/data", false},
        {"/x/\xff", "/x/\xfe", false},          // ill-formed bytes
        {"/x/\xff", "/x/\xef\xbf\xbd", false},  // and what a conversion would make of them
        {"/a/b", "/a/c", false},
    };
#endif
    ScanTree tree = hand_tree();
    for (const Case& c : cases) {
        const std::string what = path_to_text(c.a) + " / " + path_to_text(c.b);
        EXPECT_EQ(root_comparison_form(c.a) == root_comparison_form(c.b), c.same) << what;
        EXPECT_EQ(history_file_prefix(c.a) == history_file_prefix(c.b), c.same) << what;
        EXPECT_EQ(history_file_prefix(c.a).size(), 16u);
        TempFolder dir;
        const HistoryStore store(dir.platform());
        tree.root_path = c.a;
        ASSERT_TRUE(store.record(*snapshot_of(tree, 1)).ok()) << what;
        tree.root_path = c.b;
        EXPECT_EQ(store.latest(c.b).has_value(), c.same) << what;
        EXPECT_EQ(store.compare(*snapshot_of(tree, 2)).has_value(), c.same) << what;
        // Two roots keep two histories: recording the second leaves the first's.
        ASSERT_TRUE(store.record(*snapshot_of(tree, 2)).ok()) << what;
        EXPECT_EQ(store.latest(c.a)->scanned_at(), c.same ? 2 : 1) << what;
    }
    EXPECT_EQ(root_comparison_form(path_from_text("/a//b/")), path_from_text("/a/b"));
}

}  // namespace
}  // namespace vesk

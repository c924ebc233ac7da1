// The history store (format, damage, limits) and the comparison of a tree with the previous scan.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <fstream>

#include "core/history/changes.h"
#include "core/history/history_format.h"
#include "core/history/history_store.h"
#include "core/history/local_time.h"
#include "core/history/snapshot.h"
#include "support/fake_file_system.h"
#include "support/scan_once.h"
#include "support/temp_folder.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;
using testing::FakeFileSystem;
using testing::scan_once;
using testing::TempFolder;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void write_file(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A small tree by hand, with one name whose units its UTF-8 text does not spell.
ScanTree hand_tree() {
    ScanTree t;
    t.root_path = path_from_text("/data/root");
    t.nodes.resize(4);
    const auto node = [](std::optional<NodeId> parent, std::string_view name, std::vector<ChildId> children,
                         std::uint64_t size, std::uint64_t own, std::uint64_t files, PlatformPathView units = {}) {
        Node n(parent, name, units);
        n.children = std::move(children);
        n.size = size;
        n.own_size = own;
        n.file_count = files;
        return n;
    };
#ifdef _WIN32
    const PlatformPath odd(1, static_cast<wchar_t>(0xD800));  // an unpaired surrogate
#else
    const PlatformPath odd("\xff\xfe");  // not UTF-8
#endif
    t.nodes[0] = node(std::nullopt, "root", {1, 2}, 700, 100, 2);
    t.nodes[1] = node(0, "docs", {3}, 500, 200, 3);
    t.nodes[2] = node(0, "caf\xc3\xa9", {}, 100, 100, 1);
    t.nodes[3] = node(1, "\xef\xbf\xbd", {}, 300, 300, 4, odd);
    t.total_folders = 3;
    return t;
}

TEST(HistoryStore, RoundTripsATreeWithItsOriginalUnits) {
    TempFolder dir;
    const HistoryStore store(dir.platform());
    const ScanTree tree = hand_tree();
    const std::optional<Snapshot> snap = snapshot_of(tree, 1'783'000'000);
    ASSERT_TRUE(snap);
    ASSERT_EQ(snap->folders.size(), 4u);
    EXPECT_EQ(snap->name(snap->folders[3]), tree.nodes[3].units());
    EXPECT_EQ(snap->folders[3].parent, 1u);

    EXPECT_FALSE(store.latest(tree.root_path));
    ASSERT_TRUE(store.record(*snap).ok());
    const std::optional<Snapshot> back = store.latest(tree.root_path);
    ASSERT_TRUE(back);
    EXPECT_TRUE(same_snapshot(*back, *snap));
    EXPECT_EQ(back->folders[1].file_count, 3u);
    EXPECT_EQ(back->folders[0].size, 700u);
    // The same root spelt with a trailing separator is the same root.
    EXPECT_TRUE(store.latest(path_from_text("/data/root/")));
    EXPECT_FALSE(store.latest(path_from_text("/data/other")));
    // Nothing but the one file is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(HistoryStore, KeepsTheLastEightSnapshotsNewestFirst) {
    TempFolder dir;
    const HistoryStore store(dir.platform());
    ScanTree tree = hand_tree();
    for (std::int64_t t = 1; t <= 10; ++t) {
        tree.nodes[0].size = static_cast<std::uint64_t>(t);
        ASSERT_TRUE(store.record(*snapshot_of(tree, t)).ok());
    }
    const std::string bytes = read_file(dir.path() / history_file_name(tree.root_path));
    const auto index = decode_history_header(bytes, bytes.size());
    ASSERT_TRUE(index);
    ASSERT_EQ(index->size(), MAX_SNAPSHOTS);
    for (std::size_t i = 0; i < index->size(); ++i) {
        EXPECT_EQ((*index)[i].scanned_at, static_cast<std::int64_t>(10 - i));
        const BlockEntry& b = (*index)[i];
        const auto snap = decode_snapshot(std::string_view(bytes).substr(b.offset, b.length));
        ASSERT_TRUE(snap);
        EXPECT_EQ(snap->folders[0].size, 10 - i);
    }
    EXPECT_EQ(store.latest(tree.root_path)->scanned_at, 10);
}

TEST(HistoryStore, KeepsAtMostSixtyFourRootsDroppingTheLeastRecentlyScanned) {
    TempFolder dir;
    const HistoryStore store(dir.platform());
    ScanTree tree = hand_tree();
    const auto root = [](int i) { return path_from_text("/data/r" + std::to_string(i)); };
    // Root 0 is scanned first and again last; roots 1 and 2 are then the least recent.
    for (int i = 0; i <= static_cast<int>(MAX_HISTORY_ROOTS) + 1; ++i) {
        tree.root_path = root(i);
        ASSERT_TRUE(store.record(*snapshot_of(tree, 100 + i)).ok());
    }
    tree.root_path = root(0);
    ASSERT_TRUE(store.record(*snapshot_of(tree, 1000)).ok());
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator())),
              MAX_HISTORY_ROOTS);
    EXPECT_TRUE(store.latest(root(0)));
    EXPECT_FALSE(store.latest(root(1)));
    EXPECT_FALSE(store.latest(root(2)));
    EXPECT_TRUE(store.latest(root(3)));
    EXPECT_TRUE(store.latest(root(static_cast<int>(MAX_HISTORY_ROOTS) + 1)));
}

// Every damage a file can have: it reads as no history, and the next scan's record replaces it.
TEST(HistoryStore, IgnoresEveryKindOfDamagedFileAndReplacesIt) {
    TempFolder dir;
    const HistoryStore store(dir.platform());
    const ScanTree tree = hand_tree();
    const Snapshot snap = *snapshot_of(tree, 42);
    ASSERT_TRUE(store.record(snap).ok());
    const fs::path file = dir.path() / history_file_name(tree.root_path);
    const std::string good = read_file(file);

    // The header's checksum recomputed over changed fields, so only the field itself is wrong.
    const auto with_field = [&](std::size_t at, std::uint32_t value) {
        std::string b = good;
        std::memcpy(b.data() + at, &value, 4);
        const std::uint32_t count = 1;
        const std::string index = b.substr(HISTORY_HEADER_SIZE, count * HISTORY_INDEX_ENTRY_SIZE);
        const std::uint64_t sum = history_checksum(index, history_checksum(std::string_view(b).substr(0, 24)));
        std::memcpy(b.data() + 24, &sum, 8);
        return b;
    };
    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"garbage", std::string(4096, '\x5a')},
        {"other magic", "VESKHISX" + good.substr(8)},
        {"a later version", with_field(8, HISTORY_VERSION + 1)},
        {"other units", with_field(12, sizeof(PathChar) == 1 ? 2 : 1)},
        {"too many snapshots", with_field(16, MAX_SNAPSHOTS + 1)},
    };
    for (std::size_t n = 0; n < good.size(); n += 1 + n / 8) cases.push_back({"truncated to " + std::to_string(n), good.substr(0, n)});
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::string b = good;
        b[at] = static_cast<char>(b[at] ^ 0x10);
        cases.push_back({"byte " + std::to_string(at) + " changed", b});
    }
    // A block whose checksum holds but whose structure does not: a folder that is its own parent.
    {
        Snapshot bad = snap;
        bad.folders[2].parent = 2;
        const std::string block = encode_snapshot(bad);
        const BlockEntry entry{HISTORY_HEADER_SIZE + HISTORY_INDEX_ENTRY_SIZE, block.size(), 42, history_checksum(block)};
        cases.push_back({"a folder its own parent", encode_history_header({&entry, 1}) + block});
    }
    for (const auto& [what, bytes] : cases) {
        write_file(file, bytes);
        const std::optional<Snapshot> got = store.latest(tree.root_path);
        // A change in the unused room of the index is harmless: then the file must read as it was.
        if (got) {
            EXPECT_TRUE(same_snapshot(*got, snap)) << what;
        }
        if (what.starts_with("byte ") && std::stoul(what.substr(5)) < HISTORY_HEADER_SIZE + HISTORY_INDEX_ENTRY_SIZE) {
            EXPECT_FALSE(got) << what;
        }
        if (!what.starts_with("byte ") && what != "truncated to " + std::to_string(good.size())) {
            EXPECT_FALSE(got) << what;
        }
        ASSERT_TRUE(store.record(snap).ok()) << what;
        ASSERT_TRUE(store.latest(tree.root_path)) << what;
    }

    // A file of another root under this root's name (a hash collision) is not this root's history.
    ScanTree other = tree;
    other.root_path = path_from_text("/data/elsewhere");
    ASSERT_TRUE(store.record(*snapshot_of(other, 7)).ok());
    fs::rename(dir.path() / history_file_name(other.root_path), file);
    EXPECT_FALSE(store.latest(tree.root_path));
    ASSERT_TRUE(store.record(snap).ok());
    EXPECT_EQ(read_file(file).size(), good.size());  // the other root's snapshot was not kept beside it
}

TEST(HistoryStore, AFailedWriteLeavesTheOldFileAndReportsIt) {
    TempFolder dir;
    const ScanTree tree = hand_tree();
    // The history folder's place is taken by a file: nothing can be written.
    write_file(dir.path() / "blocked", "x");
    EXPECT_FALSE(HistoryStore((dir.path() / "blocked").native()).record(*snapshot_of(tree, 1)).ok());

    // The file's place is taken by a folder: the rename fails, and no temporary file stays behind.
    const HistoryStore store(dir.platform());
    fs::create_directories(dir.path() / history_file_name(tree.root_path) / "inside");
    EXPECT_FALSE(store.record(*snapshot_of(tree, 1)).ok());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    EXPECT_FALSE(store.latest(tree.root_path));
}

TEST(HistoryStore, RootsAreComparedInTheirPlatformsForm) {
    EXPECT_EQ(root_comparison_form(path_from_text("/a//b/")), "/a/b");
    EXPECT_EQ(root_comparison_form(path_from_text("/")), "/");
    EXPECT_EQ(history_file_name(path_from_text("/a/b")), history_file_name(path_from_text("/a/b//")));
    EXPECT_NE(history_file_name(path_from_text("/a/b")), history_file_name(path_from_text("/a/c")));
    EXPECT_EQ(history_file_name(path_from_text("/a")).size(), 16 + std::string_view(HISTORY_FILE_SUFFIX).size());
#ifdef _WIN32
    EXPECT_EQ(root_comparison_form(L"C:\\Users\\\u00C9va\\"), "c:/users/\xc3\xa9va");
    EXPECT_EQ(history_file_name(L"C:\\Data"), history_file_name(L"c:/data"));
#else
    EXPECT_NE(history_file_name("/Data"), history_file_name("/data"));
#endif
}

TEST(HistoryStore, FolderOfThePlatform) {
    std::map<std::string, PlatformPath> env;
    const auto lookup = [&](std::string_view name) -> std::optional<PlatformPath> {
        const auto it = env.find(std::string(name));
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(default_history_folder(lookup), std::nullopt);
#ifdef _WIN32
    env["LOCALAPPDATA"] = L"C:\\Users\\me\\AppData\\Local";
    EXPECT_EQ(default_history_folder(lookup), PlatformPath(L"C:\\Users\\me\\AppData\\Local\\Vesk\\history"));
#else
    env["HOME"] = "/home/me";
    EXPECT_EQ(default_history_folder(lookup), PlatformPath("/home/me/.local/state/vesk/history"));
    env["XDG_STATE_HOME"] = "relative";  // not absolute: ignored, as the base directory rules say
    EXPECT_EQ(default_history_folder(lookup), PlatformPath("/home/me/.local/state/vesk/history"));
    env["XDG_STATE_HOME"] = "/state/";
    EXPECT_EQ(default_history_folder(lookup), PlatformPath("/state/vesk/history"));
#endif
}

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
    const Baseline b = match_snapshots(before, *snapshot_of(now, 2));
    ASSERT_EQ(b.before.size(), now.nodes.size());
    EXPECT_EQ(b.scanned_at, 1);

    const auto change = [&](std::string_view name) {
        for (NodeId i = 0; i < now.nodes.size(); ++i)
            if (now.nodes[i].name() == name) return change_text(folder_change(now.nodes[i].size, b.before[i]));
        ADD_FAILURE() << name;
        return std::string();
    };
    EXPECT_EQ(change("grows"), "+400 bytes");
    EXPECT_EQ(change("more"), "new");
    EXPECT_EQ(change("shrinks"), "\u2212" "300 bytes");
    EXPECT_EQ(change("same"), "");
    EXPECT_EQ(change("newname"), "new");  // a rename is one folder gone and one new
    EXPECT_EQ(change("case"), "new");      // names are matched by their units, as the tree keeps them
    EXPECT_EQ(change("fresh"), "new");
    // The root: +400 − 300 + 5 − 70 (gone/sub/d): what vanished is inside its parent's change.
    EXPECT_EQ(folder_change(now.nodes[0].size, b.before[0]).bytes, 400 - 300 + 5 - 70);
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
        {0, 340'000'000, {K::Sized, -340'000'000}, "\u2212" "340 MB"},
        {5, std::nullopt, {K::New, 5}, "new"},
        {77, 77, {K::Unchanged, 0}, ""},
        {UINT64_MAX, 0, {K::Sized, INT64_MAX}, "+9223372037 GB"},
        {0, UINT64_MAX, {K::Sized, -INT64_MAX}, "\u2212" "9223372037 GB"},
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
}

TEST(Changes, StatusSuffixSaysSinceWhen) {
    const LocalTime then{2026, 7, 12, 14, 5};
    EXPECT_EQ(change_status_suffix(3'200'000'000, since_text(then, LocalTime{2026, 7, 20, 9, 0})),
              " \u00B7 +3.20 GB since 12 Jul 2026 14:05");
    EXPECT_EQ(change_status_suffix(-340'000'000, since_text(then, LocalTime{2026, 7, 12, 23, 59})),
              " \u00B7 \u2212" "340 MB since 14:05");
    EXPECT_EQ(change_status_suffix(0, "since 09:00"), " \u00B7 0 bytes since 09:00");
    EXPECT_EQ(since_text(LocalTime{2025, 1, 3, 0, 0}, LocalTime{2026, 1, 3, 0, 0}), "since 3 Jan 2025 00:00");
    EXPECT_EQ(since_text(LocalTime{2026, 12, 3, 9, 7}, LocalTime{2026, 11, 3, 0, 0}), "since 3 Dec 2026 09:07");
    const std::optional<LocalTime> epoch = local_time(0);
    ASSERT_TRUE(epoch);
    EXPECT_TRUE(epoch->year == 1970 || epoch->year == 1969);
}

}  // namespace
}  // namespace vesk

// The history store (format, damage, limits) and the comparison of a tree with the previous scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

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
std::string read_head(const fs::path& p, std::size_t n) {
    std::ifstream in(p, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}
void write_file(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names of what a folder holds, sorted.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(path_to_text(e.path().filename().native()));
    std::sort(names.begin(), names.end());
    return names;
}

// The snapshot files of a folder, most recently written last (their names sort so).
std::vector<fs::path> snapshot_files(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const std::string& n : names_in(dir))
        if (n.ends_with(HISTORY_FILE_SUFFIX)) files.push_back(dir / path_from_text(n));
    return files;
}

// A small tree by hand, with one name whose units its UTF-8 text does not spell.
ScanTree hand_tree() {
    ScanTree t;
    t.root_path = path_from_text("/data/root");
    t.nodes.resize(4);
    const auto node = [](std::optional<NodeId> parent, std::string_view name, std::vector<ChildId> children,
                         std::uint64_t size, std::uint64_t own, std::uint64_t files,
                         PlatformPathView units = {}) {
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

// A varint as the format writes it.
std::string varint(std::uint64_t v) {
    std::string out;
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
    return out;
}
std::string units_bytes(PlatformPathView units) {
    return std::string(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(PathChar));
}
template <class T>
void put(std::string& out, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
}

// A snapshot file made by hand, its checksums right, so that only what a case sets is wrong.
struct Crafted {
    Crafted(std::string payload, std::uint64_t folder_count, std::optional<std::uint64_t> payload_length = {},
            std::uint32_t version = HISTORY_VERSION, std::uint32_t unit_size = sizeof(PathChar))
        : payload(std::move(payload)),
          folder_count(folder_count),
          payload_length(payload_length),
          version(version),
          unit_size(unit_size) {}

    std::string payload;
    std::uint64_t folder_count;
    std::optional<std::uint64_t> payload_length;  // none: the payload's own
    std::uint32_t version;
    std::uint32_t unit_size;

    std::string header() const {
        std::uint64_t sum = 0;
        for (std::size_t at = 0; at < payload.size(); at += HISTORY_PIECE)
            sum = history_checksum(std::string_view(payload).substr(at, HISTORY_PIECE), sum);
        std::string h(HISTORY_MAGIC, sizeof HISTORY_MAGIC);
        put<std::uint32_t>(h, version);
        put<std::uint32_t>(h, unit_size);
        put<std::int64_t>(h, 5);
        put<std::uint64_t>(h, folder_count);
        put<std::uint64_t>(h, payload_length.value_or(payload.size()));
        put<std::uint64_t>(h, sum);
        put<std::uint64_t>(h, 0);
        put<std::uint64_t>(h, history_checksum(h));
        return h;
    }
    std::string bytes() const { return header() + payload; }
};

// A payload's start: the root's length and units.
std::string root_part(PlatformPathView root) {
    return varint(root.size()) + units_bytes(root);
}

// A folder's record.
std::string record(std::uint64_t up, PlatformPathView name, std::uint64_t size, std::uint64_t files) {
    return varint(up) + varint(name.size()) + units_bytes(name) + varint(size) + varint(files);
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

// Every damage a file can have: it reads as no history, and the next scan's save still works.
TEST(HistoryStore, IgnoresEveryKindOfDamagedFileAndTheNextSaveStillWorks) {
    const ScanTree tree = hand_tree();
    const Snapshot snap = *snapshot_of(tree, 42);
    const std::string good = encode_snapshot(snap);
    ASSERT_FALSE(good.empty());
    const PlatformPath root = tree.root_path;
    const std::string start = root_part(root) + record(0, {}, 700, 2);

    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"garbage", std::string(4096, '\x5a')},
        {"other magic", "VESKHISX" + good.substr(8)},
        {"the previous version", Crafted{good.substr(HISTORY_HEADER_SIZE), 4, {}, 1}.bytes()},
        {"a later version", Crafted{good.substr(HISTORY_HEADER_SIZE), 4, {}, HISTORY_VERSION + 1}.bytes()},
        {"other units",
         Crafted{good.substr(HISTORY_HEADER_SIZE), 4, {}, HISTORY_VERSION, sizeof(PathChar) == 1 ? 2u : 1u}
             .bytes()},
        {"another root's", encode_snapshot([&] {
             Snapshot s = snap;
             s.root_path = path_from_text("/data/elsewhere");
             return s;
         }())},
        // Checksums that hold over a structure that does not.
        {"a folder its own parent", Crafted{start + record(0, path_from_text("a"), 1, 1), 2}.bytes()},
        {"a parent after its child", Crafted{start + record(2, path_from_text("a"), 1, 1), 2}.bytes()},
        {"a second root", Crafted{start + record(0, {}, 1, 1), 2}.bytes()},
        {"the root with a name", Crafted{root_part(root) + record(0, path_from_text("x"), 1, 1), 1}.bytes()},
        {"more folders than the header says",
         Crafted{start + record(1, path_from_text("a"), 1, 1), 1}.bytes()},
        {"fewer folders than the header says",
         Crafted{start + record(1, path_from_text("a"), 1, 1), 3}.bytes()},
        {"a varint past 64 bits", Crafted{start + std::string(10, '\xff') + '\x01', 2}.bytes()},
    };
    for (std::size_t n = 0; n < good.size(); n += 1 + n / 8)
        cases.push_back({"cut to " + std::to_string(n), good.substr(0, n)});
    cases.push_back({"a byte more", good + '\0'});
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::string b = good;
        b[at] = static_cast<char>(b[at] ^ 0x10);
        cases.push_back({"byte " + std::to_string(at) + " changed", b});
    }
    for (const auto& [what, bytes] : cases) {
        TempFolder dir;
        const HistoryStore store(dir.platform());
        ASSERT_TRUE(store.record(snap).ok()) << what;
        const std::vector<fs::path> files = snapshot_files(dir.path());
        ASSERT_EQ(files.size(), 1u) << what;
        write_file(files[0], bytes);
        EXPECT_FALSE(store.latest(root)) << what;
        EXPECT_FALSE(store.compare(snap)) << what;
        ASSERT_TRUE(store.record(snap).ok()) << what;
        EXPECT_TRUE(store.compare(snap)) << what;
        EXPECT_TRUE(store.latest(root)) << what;
    }
}

// A file that claims lengths no snapshot of its size can hold is refused from its header, before
// anything is allocated or read past it; a damaged newest file leaves the one before it in use.
TEST(HistoryStore, HugeLengthsAreRefusedBeforeAnythingIsAllocated) {
    const ScanTree tree = hand_tree();
    const Snapshot snap = *snapshot_of(tree, 42);
    const PlatformPath root = tree.root_path;
    const std::string start = root_part(root) + record(0, {}, 700, 2);
    const std::uint64_t all_bits = ~std::uint64_t{0};

    struct Case {
        std::string what;
        std::string bytes;
        bool header_refused;            // else the reading stops at the first length that cannot be
        std::uint64_t sparse_size = 0;  // when not 0, the file is made this long with a hole
    };
    std::vector<Case> cases = {
        {"a payload of 4 GiB claimed", Crafted{start, 1, 4ull << 30}.bytes(), true},
        {"a payload of 2^64 - 1 bytes claimed", Crafted{start, 1, all_bits}.bytes(), true},
        {"4 Gi folders claimed", Crafted{start, 0xFFFF'FFFFull}.bytes(), true},
        {"2^64 - 1 folders claimed", Crafted{start, all_bits}.bytes(), true},
        {"no folders", Crafted{root_part(root), 0}.bytes(), true},
        {"a root of 2^40 units claimed", Crafted{varint(1ull << 40) + units_bytes(root), 1}.bytes(), false},
        {"a name of 2^40 units claimed", Crafted{start + varint(1) + varint(1ull << 40) + "ab", 2}.bytes(),
         false},
        {"a name of 2^20 units claimed", Crafted{start + varint(1) + varint(1ull << 20) + "ab", 2}.bytes(),
         false},
        // Files whose size agrees with what they claim, most of it a hole that reads as zeros.
        {"a 300 MiB file", Crafted{start, 1'000'000, (300ull << 20) - HISTORY_HEADER_SIZE}.bytes(), true,
         300ull << 20},
        {"a 64 MiB file with one folder", Crafted{start, 1, (64ull << 20) - HISTORY_HEADER_SIZE}.bytes(),
         true, 64ull << 20},
        {"a 64 MiB file of zeros past its root",
         Crafted{start, 16'000'000, (64ull << 20) - HISTORY_HEADER_SIZE}.bytes(), false, 64ull << 20},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const HistoryStore store(dir.platform());
        // An older sound snapshot, then the crafted one as the most recently written.
        ASSERT_TRUE(store.record(snap).ok()) << c.what;
        ASSERT_TRUE(store.record(snap).ok()) << c.what;
        const fs::path newest = snapshot_files(dir.path()).back();
        write_file(newest, c.bytes);
        if (c.sparse_size != 0) {
            std::error_code ec;
            fs::resize_file(newest, c.sparse_size, ec);
            if (ec) {
                ADD_FAILURE() << c.what << ": " << ec.message();
                continue;
            }
        }
        EXPECT_EQ(
            decode_snapshot_header(read_head(newest, HISTORY_HEADER_SIZE), fs::file_size(newest)).has_value(),
            !c.header_refused)
            << c.what;
        const std::optional<Baseline> older = store.compare(snap);
        ASSERT_TRUE(older) << c.what;
        EXPECT_EQ(older->before[0], 700u) << c.what;
        // Alone, it is no history; the next save works and, being past the limit, the file goes.
        fs::remove(snapshot_files(dir.path()).front());
        EXPECT_FALSE(store.compare(snap)) << c.what;
        EXPECT_FALSE(store.latest(root)) << c.what;
        ASSERT_TRUE(store.record(snap).ok()) << c.what;
        EXPECT_TRUE(store.compare(snap)) << c.what;
        if (c.sparse_size > MAX_ROOT_HISTORY_BYTES) {
            EXPECT_FALSE(fs::exists(newest)) << c.what;
        }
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

TEST(Changes, StatusSuffixSaysSinceWhen) {
    const LocalTime then{2026, 7, 12, 14, 5};
    EXPECT_EQ(change_status_suffix(3'200'000'000, since_text(then, LocalTime{2026, 7, 20, 9, 0})),
              " \u00B7 +3.20 GB since 12 Jul 2026 14:05");
    EXPECT_EQ(change_status_suffix(-340'000'000, since_text(then, LocalTime{2026, 7, 12, 23, 59})),
              " \u00B7 \u2212"
              "340 MB since 14:05");
    EXPECT_EQ(change_status_suffix(0, "since 09:00"), " \u00B7 0 bytes since 09:00");
    EXPECT_EQ(since_text(LocalTime{2025, 1, 3, 0, 0}, LocalTime{2026, 1, 3, 0, 0}), "since 3 Jan 2025 00:00");
    EXPECT_EQ(since_text(LocalTime{2026, 12, 3, 9, 7}, LocalTime{2026, 11, 3, 0, 0}),
              "since 3 Dec 2026 09:07");
    const std::optional<LocalTime> epoch = local_time(0);
    ASSERT_TRUE(epoch);
    EXPECT_TRUE(epoch->year == 1970 || epoch->year == 1969);
}

TEST(Changes, APreviousScanDatedLaterThanNowSaysSo) {
    const std::int64_t now = 1'783'000'000;
    struct Case {
        std::int64_t then;
        std::string text;
    };
    const Case cases[] = {
        {now + 7200, "since a scan dated later than now"},  // the clock went back two hours
        {now + 1, "since a scan dated later than now"},
        {now, since_text(*local_time(now), *local_time(now))},
        {now - 86'400 * 40, since_text(*local_time(now - 86'400 * 40), *local_time(now))},
    };
    for (const Case& c : cases) EXPECT_EQ(since_scan_text(c.then, now), c.text) << c.then;
    EXPECT_EQ(since_scan_text(now, now).rfind("since ", 0), 0u);
}

}  // namespace
}  // namespace vesk

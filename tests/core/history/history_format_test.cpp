// A snapshot file's bytes as the reader takes them: every kind of damage, and every length no file of
// its size can hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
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
using testing::put;
using testing::read_head;
using testing::snapshot_files;
using testing::TempFolder;
using testing::write_file;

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

// Every damage a file can have: it reads as no history, and the next scan's save still works.
TEST(HistoryFormat, IgnoresEveryKindOfDamagedFileAndTheNextSaveStillWorks) {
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
TEST(HistoryFormat, HugeLengthsAreRefusedBeforeAnythingIsAllocated) {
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

}  // namespace
}  // namespace vesk

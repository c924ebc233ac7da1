// The history file as hostile input, and the snapshot format's round trip. The first byte chooses:
//   even: the rest is a history file: reading its header and blocks never fails but by answering none;
//         a block that decodes decodes the same after it is written again;
//   odd:  a snapshot is drawn from the rest: it round-trips exactly, every truncation of its block
//         and of its file is refused, and matching it with itself gives every folder whose path is
//         unique its own size.
#include <set>
#include <string>
#include <vector>

#include "core/history/changes.h"
#include "core/history/history_format.h"
#include "core/history/snapshot.h"
#include "fuzz_check.h"

namespace {

using namespace vesk;
using vesk::fuzz::FuzzInput;

void check_file(std::string_view bytes) {
    const auto index = decode_history_header(bytes, bytes.size());
    if (!index) return;
    CHECK(index->size() <= MAX_SNAPSHOTS, "an index of " << index->size() << " snapshots was read");
    for (const BlockEntry& b : *index) {
        CHECK(b.offset <= bytes.size() && b.length <= bytes.size() - b.offset,
              "block at " << b.offset << " of " << b.length << " bytes in a file of " << bytes.size());
        const std::optional<Snapshot> s = decode_snapshot(bytes.substr(b.offset, b.length));
        if (!s) continue;
        const std::optional<Snapshot> again = decode_snapshot(encode_snapshot(*s));
        CHECK(again && same_snapshot(*again, *s), "a decoded block does not survive being written again");
    }
}

Snapshot draw_snapshot(FuzzInput& in) {
    Snapshot s;
    s.scanned_at = static_cast<std::int64_t>(in.u64());
    for (std::size_t n = in.below(6); n-- > 0;) s.root_path.push_back(static_cast<PathChar>(in.u8()));
    const std::size_t count = 1 + in.below(40);
    for (std::size_t i = 0; i < count; ++i) {
        SnapshotFolder f;
        f.parent = i == 0 ? 0 : static_cast<std::uint32_t>(in.below(i));
        f.name_at = s.names.size();
        // Few distinct names, so that siblings share them at times.
        for (std::size_t n = i == 0 ? 0 : in.below(3); n-- > 0;) s.names.push_back(static_cast<PathChar>('a' + in.below(3)));
        f.name_length = static_cast<std::uint32_t>(s.names.size() - f.name_at);
        f.size = in.boolean() ? in.u64() : in.u8();
        f.file_count = in.u16();
        s.folders.push_back(f);
    }
    return s;
}

void check_snapshot(FuzzInput& in) {
    const Snapshot s = draw_snapshot(in);
    const std::string block = encode_snapshot(s);
    const std::optional<Snapshot> back = decode_snapshot(block);
    CHECK(back && same_snapshot(*back, s), "a snapshot of " << s.folders.size() << " folders did not round-trip");
    for (std::size_t n = 0; n < block.size(); ++n)
        CHECK(!decode_snapshot(std::string_view(block).substr(0, n)), "a block cut to " << n << " bytes was read");

    const BlockEntry entry{HISTORY_HEADER_SIZE + HISTORY_INDEX_ENTRY_SIZE, block.size(), s.scanned_at,
                           history_checksum(block)};
    const std::string file = encode_history_header({&entry, 1}) + block;
    const auto index = decode_history_header(file, file.size());
    CHECK(index && index->size() == 1 && (*index)[0].checksum == history_checksum(block), "a file's index was not read back");
    for (std::size_t n = 0; n < file.size(); n += 1 + n / 4) {
        const auto cut = decode_history_header(std::string_view(file).substr(0, n), n);
        CHECK(!cut, "a file cut to " << n << " bytes was read");
    }

    const Baseline b = match_snapshots(s, s);
    CHECK(b.before.size() == s.folders.size(), "a baseline of " << b.before.size() << " for " << s.folders.size());
    // A folder whose path no earlier folder has is matched to itself.
    std::set<std::pair<std::uint32_t, PlatformPath>> seen;
    std::vector<bool> unique(s.folders.size(), true);
    for (std::size_t i = 1; i < s.folders.size(); ++i) {
        const SnapshotFolder& f = s.folders[i];
        unique[i] = unique[f.parent] && seen.insert({f.parent, PlatformPath(s.name(f))}).second;
    }
    for (std::size_t i = 0; i < s.folders.size(); ++i)
        if (unique[i])
            CHECK(b.before[i] == s.folders[i].size, "folder " << i << " was not matched to itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if ((data[0] & 1) == 0) {
        check_file(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    } else {
        FuzzInput in(data + 1, size - 1);
        check_snapshot(in);
    }
    return 0;
}

// The history file as hostile input, and the snapshot format's round trip. The first byte chooses:
//   even: the rest is a snapshot file: reading it never fails but by answering none, also when the
//         file is taken to be as long as its header claims (a file that is mostly a hole), and
//         nothing is allocated from what it claims; a snapshot that decodes decodes the same after
//         it is written again, and matching it to itself while it is read gives what matching the
//         decoded snapshot gives;
//   odd:  a snapshot is drawn from the rest: it round-trips exactly, every truncation of its file is
//         refused, and matching it with itself gives every folder whose path is unique its own size,
//         held whole or read as it is matched.
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/history/changes.h"
#include "core/history/history_format.h"
#include "core/history/snapshot.h"
#include "fuzz_check.h"

namespace {

using namespace vesk;
using vesk::fuzz::FuzzInput;

// Matches what it reads to `current`, as the store does.
class Matching final : public SnapshotVisitor {
public:
    explicit Matching(const SnapshotSource& current) : matcher(current) {}
    bool begin(PlatformPathView, std::uint64_t) override { return true; }
    void folder(std::uint64_t index, std::uint64_t parent, PlatformPathView name, std::uint64_t size,
                std::uint64_t) override {
        matcher.add(index, parent, name, size);
    }
    SnapshotMatcher matcher;
};

// Reads `bytes` as a file of `file_size` bytes (at least bytes.size(); the rest missing) while
// matching it to `current`.
std::optional<Baseline> read_matching(std::string_view bytes, std::uint64_t file_size,
                                      const SnapshotSource& current) {
    std::istringstream in(std::string(bytes), std::ios::binary);
    Matching m(current);
    const std::optional<SnapshotHeader> h = read_snapshot(in, file_size, m);
    if (!h) return std::nullopt;
    return m.matcher.take(h->scanned_at);
}

void check_same_baseline(const Baseline& a, const Baseline& b, std::string_view what) {
    CHECK(a.scanned_at == b.scanned_at && a.before.size() == b.before.size(),
          what << ": baselines of another shape");
    for (std::size_t i = 0; i < a.before.size(); ++i)
        CHECK(a.before[i] == b.before[i], what << ": folder " << i);
}

void check_file(std::string_view bytes) {
    Snapshot one;
    one.root_path = PlatformPath(1, PathChar('r'));
    one.folders.push_back({});

    const std::optional<Snapshot> s = decode_snapshot(bytes);
    if (s) {
        CHECK(s->folders.size() <= bytes.size() / 4, s->folders.size()
                                                         << " folders from " << bytes.size() << " bytes");
        const std::optional<Snapshot> again = decode_snapshot(encode_snapshot(*s));
        CHECK(again && same_snapshot(*again, *s), "a decoded snapshot does not survive being written again");
        const std::optional<Baseline> streamed = read_matching(bytes, bytes.size(), *s);
        CHECK(streamed, "a file that decodes was refused while matched");
        check_same_baseline(*streamed, match_snapshots(*s, *s), "read as matched");
    } else {
        CHECK(!read_matching(bytes, bytes.size(), one), "a file that does not decode was matched");
    }
    // The file taken to be as long as its header says, as a file with a hole would be: the reading
    // ends where the bytes do, having allocated nothing from the claim.
    if (bytes.size() >= HISTORY_HEADER_SIZE) {
        std::uint64_t claimed;
        std::memcpy(&claimed, bytes.data() + 32, 8);
        if (claimed <= (std::uint64_t{1} << 62) && claimed + HISTORY_HEADER_SIZE > bytes.size())
            CHECK(!read_matching(bytes, claimed + HISTORY_HEADER_SIZE, one), "a file was read past its end");
    }
}

Snapshot draw_snapshot(FuzzInput& in) {
    Snapshot s;
    s.scanned_at_utc = static_cast<std::int64_t>(in.u64());
    for (std::size_t n = in.below(6); n-- > 0;) s.root_path.push_back(static_cast<PathChar>(in.u8()));
    const std::size_t count = 1 + in.below(40);
    for (std::size_t i = 0; i < count; ++i) {
        SnapshotFolder f;
        f.parent = i == 0 ? 0 : static_cast<std::uint32_t>(in.below(i));
        f.name_at = static_cast<std::uint32_t>(s.names.size());
        // Few distinct names, so that siblings share them at times.
        for (std::size_t n = i == 0 ? 0 : in.below(3); n-- > 0;)
            s.names.push_back(static_cast<PathChar>('a' + in.below(3)));
        f.name_length = static_cast<std::uint32_t>(s.names.size() - f.name_at);
        f.size = in.boolean() ? in.u64() : in.u8();
        f.file_count = in.u16();
        s.folders.push_back(f);
    }
    return s;
}

void check_snapshot(FuzzInput& in) {
    const Snapshot s = draw_snapshot(in);
    const std::string file = encode_snapshot(s);
    CHECK(!file.empty(), "a snapshot of " << s.folders.size() << " folders was not written");
    const std::optional<Snapshot> back = decode_snapshot(file);
    CHECK(back && same_snapshot(*back, s),
          "a snapshot of " << s.folders.size() << " folders did not round-trip");
    for (std::size_t n = 0; n < file.size(); n += 1 + n / 16)
        CHECK(!decode_snapshot(std::string_view(file).substr(0, n)),
              "a file cut to " << n << " bytes was read");

    const Baseline b = match_snapshots(s, s);
    CHECK(b.before.size() == s.folders.size(),
          "a baseline of " << b.before.size() << " for " << s.folders.size());
    const std::optional<Baseline> streamed = read_matching(file, file.size(), s);
    CHECK(streamed, "a sound file was refused while matched");
    check_same_baseline(*streamed, b, "read as matched");
    // A folder whose path no earlier folder has is matched to itself.
    std::set<std::pair<std::uint32_t, PlatformPath>> seen;
    std::vector<bool> unique(s.folders.size(), true);
    for (std::size_t i = 1; i < s.folders.size(); ++i) {
        const SnapshotFolder& f = s.folders[i];
        unique[i] = unique[f.parent] && seen.insert({f.parent, PlatformPath(s.name(f))}).second;
    }
    for (std::size_t i = 0; i < s.folders.size(); ++i)
        if (unique[i])
            CHECK(b.before[i] == std::min<std::uint64_t>(s.folders[i].size, ~std::uint64_t{0} - 1),
                  "folder " << i << " was not matched to itself");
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

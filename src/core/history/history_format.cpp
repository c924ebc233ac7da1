/*
 * Turns a folder snapshot into the bytes of a history file and back. Writing pulls folders from a
 * SnapshotSource through PayloadWriter, and the header goes in last, over a zeroed placeholder,
 * once the payload's length and checksum are known. Reading takes the header first, then
 * PayloadReader feeds read_snapshot, which checks each record and hands it to a SnapshotVisitor.
 * Both sides must cut the payload into the same HISTORY_PIECE pieces, because each piece's
 * checksum seeds the next.
 */
#include "core/history/history_format.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <sstream>

namespace vesk {
namespace {

// put and get copy integers straight from and to memory, and history_checksum loads its 8-byte
// words the same way, so another byte order would change both the fields and the sums.
static_assert(std::endian::native == std::endian::little, "the history format is written as memory holds it");

constexpr std::uint32_t UNIT_SIZE = sizeof(PathChar);
// The fewest bytes a folder's record takes (four one-byte varints) and the most (a parent step, a
// name length of three bytes, the longest name, a size and a file count of ten).
constexpr std::uint64_t MIN_RECORD_BYTES = 4;
// With two-byte units this comes to 13 + 131070 + 20 = 131103 bytes.
constexpr std::uint64_t MAX_RECORD_BYTES = 10 + 3 + MAX_NAME_UNITS * UNIT_SIZE + 10 + 10;
constexpr std::uint64_t MAX_ROOT_BYTES = 3 + MAX_ROOT_UNITS * UNIT_SIZE;
constexpr std::uint64_t MAX_PAYLOAD = MAX_SNAPSHOT_FILE_BYTES - HISTORY_HEADER_SIZE;

constexpr std::uint64_t K1 = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t K2 = 0xC2B2AE3D27D4EB4Full;

// Each step can be undone (a shifted xor, a product with an odd constant), so two different inputs
// never give the same output.
std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= K2;
    h ^= h >> 29;
    return h;
}

template <class T>
void put(std::string& out, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
}

// Does no bounds check: the caller must know that `at + sizeof(T)` lies within `bytes`. The copy
// also makes unaligned offsets fine.
template <class T>
T get(std::string_view bytes, std::size_t at) {
    T v;
    std::memcpy(&v, bytes.data() + at, sizeof(T));
    return v;
}

// The order of the puts fixes the offsets decode_snapshot_header reads: 8 version, 12 unit size,
// 16 scan time, 24 count, 32 length, 40 payload checksum, 48 zero, 56 header checksum.
std::string encode_header(const SnapshotHeader& h) {
    std::string out(HISTORY_MAGIC, sizeof HISTORY_MAGIC);
    put<std::uint32_t>(out, HISTORY_VERSION);
    put<std::uint32_t>(out, UNIT_SIZE);
    put<std::int64_t>(out, h.scanned_at);
    put<std::uint64_t>(out, h.folder_count);
    put<std::uint64_t>(out, h.payload_length);
    put<std::uint64_t>(out, h.payload_checksum);
    put<std::uint64_t>(out, 0);
    // The argument is computed before anything is appended, so it covers exactly the 56 bytes
    // written so far.
    put<std::uint64_t>(out, history_checksum(out));
    return out;
}

// The payload as it is written: whole pieces go out as they fill, each one chained into the checksum.
class PayloadWriter {
public:
    explicit PayloadWriter(std::ostream& out) : out_(out) { buffer_.reserve(2 * HISTORY_PIECE); }

    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 goes out as
    // 0xAC 0x02. Nothing is sent from here; the next units() or finish() does that, and
    // write_snapshot calls units() for every record, even with an empty name.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            buffer_.push_back(static_cast<char>((v & 0x7F) | 0x80));
            v >>= 7;
        }
        buffer_.push_back(static_cast<char>(v));
    }
    void units(PlatformPathView units) {
        buffer_.append(reinterpret_cast<const char*>(units.data()), units.size() * UNIT_SIZE);
        if (buffer_.size() >= HISTORY_PIECE) send(false);
    }
    // The bytes of the payload so far.
    std::uint64_t length() const { return sent_ + buffer_.size(); }
    // Sends the short last piece, so it must come after the last record: anything added later
    // would shift the piece boundaries the reader expects.
    std::uint64_t finish() {
        send(true);
        return checksum_;
    }

private:
    void send(bool all) {
        std::size_t at = 0;
        // Without `all`, just whole pieces leave: of 150000 buffered bytes 131072 go out and 18928
        // stay. Cutting anywhere else would give another checksum for the same payload.
        while (buffer_.size() - at >= HISTORY_PIECE || (all && at < buffer_.size())) {
            const std::size_t n = std::min(HISTORY_PIECE, buffer_.size() - at);
            checksum_ = history_checksum(std::string_view(buffer_).substr(at, n), checksum_);
            at += n;
        }
        out_.write(buffer_.data(), static_cast<std::streamsize>(at));
        sent_ += at;
        buffer_.erase(0, at);
    }

    std::ostream& out_;
    std::string buffer_;
    std::uint64_t sent_ = 0;
    std::uint64_t checksum_ = 0;
};

// The payload as it is read: pieces come in as the records need them, each one chained into the
// checksum. Once anything is missing it stays failed and every read gives 0.
class PayloadReader {
public:
    PayloadReader(std::istream& in, std::uint64_t length) : in_(in), left_(length) {}

    bool ok() const { return ok_; }
    // Both the buffer and the unread payload must be used up, so bytes left after the last record
    // make the file fail.
    bool at_end() const { return ok_ && at_ == buffer_.size() && left_ == 0; }
    std::uint64_t checksum() const { return checksum_; }

    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ == buffer_.size() && !fill(1)) return 0;
            const auto byte = static_cast<unsigned char>(buffer_[at_++]);
            // The tenth byte has room for bit 63 alone, so it must be 0 or 1; this also refuses a
            // continuation bit there.
            if (shift == 63 && byte > 1) return fail();  // more than 64 bits
            v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) return v;
        }
        return fail();
    }

    // `count` units into `out`, which the caller has bounded.
    void units(std::uint64_t count, PlatformPath& out) {
        out.clear();
        const std::size_t bytes = static_cast<std::size_t>(count) * UNIT_SIZE;
        // On failure `out` stays empty, and it is resized only once the bytes are held. A count of
        // 0 needs no fill.
        if (!ok_ || (buffer_.size() - at_ < bytes && !fill(bytes))) return;
        out.resize(static_cast<std::size_t>(count));
        std::memcpy(out.data(), buffer_.data() + at_, bytes);
        at_ += bytes;
    }

private:
    // Reads pieces until `need` unread bytes are held; false (and failed) when the payload ends first.
    bool fill(std::size_t need) {
        if (!ok_) return false;
        // Drops what was consumed and moves the unread tail to the front, so a value that
        // straddles two pieces ends up contiguous.
        buffer_.erase(0, at_);
        at_ = 0;
        // One item can need many pieces: the longest root in two-byte units is 2 MiB, or 32 of
        // them.
        while (buffer_.size() < need) {
            if (left_ == 0) return fail() != 0;
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(HISTORY_PIECE, left_));
            const std::size_t old = buffer_.size();
            buffer_.resize(old + n);
            if (!in_.read(buffer_.data() + old, static_cast<std::streamsize>(n))) return fail() != 0;
            // Hashes just the newly read piece, so the tail carried over is not counted twice.
            checksum_ = history_checksum(std::string_view(buffer_).substr(old, n), checksum_);
            left_ -= n;
        }
        return true;
    }
    std::uint64_t fail() {
        ok_ = false;
        // Marks the buffer as consumed, so a later varint() goes to fill(), which refuses once
        // `ok_` is false.
        at_ = buffer_.size();
        return 0;
    }

    std::istream& in_;
    std::uint64_t left_;
    std::string buffer_;
    std::size_t at_ = 0;
    std::uint64_t checksum_ = 0;
    bool ok_ = true;
};

// Builds the Snapshot a file holds.
class SnapshotBuilder final : public SnapshotVisitor {
public:
    Snapshot snapshot;

    bool begin(PlatformPathView root, std::uint64_t) override {
        snapshot.root_path = root;
        return true;
    }
    // Names are stored end to end in one string, and each folder keeps an offset and a length into
    // it. The narrowing casts fit because a payload is under 256 MiB and a record takes at least 4
    // bytes.
    void folder(std::uint64_t, std::uint64_t parent, PlatformPathView name, std::uint64_t size,
                std::uint64_t file_count) override {
        SnapshotFolder f;
        f.parent = static_cast<std::uint32_t>(parent);
        f.name_at = static_cast<std::uint32_t>(snapshot.names.size());
        f.name_length = static_cast<std::uint32_t>(name.size());
        f.size = size;
        // A stored count may use all 64 bits, so it saturates instead of wrapping: 5000000000
        // becomes 4294967295.
        f.file_count = static_cast<std::uint32_t>(std::min<std::uint64_t>(file_count, UINT32_MAX));
        snapshot.names += name;
        snapshot.folders.push_back(f);
    }
};

}  // namespace

// Passing one piece's result as the next one's seed chains them. The length is mixed in per call,
// so the same bytes split differently give a different sum.
std::uint64_t history_checksum(std::string_view bytes, std::uint64_t seed) {
    // Four independent lanes over 32-byte strides keep the multiplications in flight: a few GB/s.
    std::uint64_t lane[4] = {seed ^ K1, seed ^ K2, seed + K1, seed - K2};
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    while (n >= 32) {
        for (int i = 0; i < 4; ++i) {
            std::uint64_t w;
            std::memcpy(&w, p + 8 * i, 8);
            lane[i] = std::rotl(lane[i] ^ (w * K1), 31) * K2;
        }
        p += 32;
        n -= 32;
    }
    std::uint64_t h = bytes.size() * K1;
    // All lanes are folded in even when the input is under 32 bytes, so the seed counts for short
    // input too.
    for (std::uint64_t l : lane) h = mix(h ^ l) * K1;
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = mix(h ^ (w * K2)) * K1;
        p += 8;
        n -= 8;
    }
    // At most 7 bytes remain, which leaves the top byte of `tail` zero; the remaining count goes
    // there, so a trailing zero byte differs from a missing one.
    std::uint64_t tail = 0;
    std::memcpy(&tail, p, n);
    return mix(mix(h ^ tail ^ (n << 56)) * K2);
}

std::optional<SnapshotHeader> decode_snapshot_header(std::string_view head, std::uint64_t file_size) {
    // The sizes are tested first because memcmp and get read at fixed offsets, and because the
    // subtraction from `file_size` below would otherwise wrap.
    if (head.size() < HISTORY_HEADER_SIZE || file_size < HISTORY_HEADER_SIZE ||
        std::memcmp(head.data(), HISTORY_MAGIC, sizeof HISTORY_MAGIC) != 0)
        return std::nullopt;
    if (get<std::uint32_t>(head, 8) != HISTORY_VERSION || get<std::uint32_t>(head, 12) != UNIT_SIZE ||
        get<std::uint64_t>(head, 48) != 0 ||
        get<std::uint64_t>(head, 56) != history_checksum(head.substr(0, 56)))
        return std::nullopt;
    SnapshotHeader h;
    h.scanned_at = get<std::int64_t>(head, 16);
    h.folder_count = get<std::uint64_t>(head, 24);
    h.payload_length = get<std::uint64_t>(head, 32);
    h.payload_checksum = get<std::uint64_t>(head, 40);
    // What the count can take bounds the length, and the length the count, before anything is read.
    const std::uint64_t payload = h.payload_length;
    // A payload of 100 bytes, for example, allows at most 25 folders. The count is capped before
    // it is multiplied, so the product stays well within 64 bits.
    if (payload != file_size - HISTORY_HEADER_SIZE || payload > MAX_PAYLOAD || h.folder_count == 0 ||
        h.folder_count > MAX_SNAPSHOT_FOLDERS || h.folder_count > payload / MIN_RECORD_BYTES ||
        payload > MAX_ROOT_BYTES + h.folder_count * MAX_RECORD_BYTES)
        return std::nullopt;
    return h;
}

std::optional<SnapshotHeader> read_snapshot(std::istream& in, std::uint64_t file_size,
                                            SnapshotVisitor& visitor) {
    std::string head(HISTORY_HEADER_SIZE, '\0');
    if (file_size < HISTORY_HEADER_SIZE || !in.read(head.data(), static_cast<std::streamsize>(head.size())))
        return std::nullopt;
    const std::optional<SnapshotHeader> h = decode_snapshot_header(head, file_size);
    if (!h) return std::nullopt;

    PayloadReader r(in, h->payload_length);
    PlatformPath units;
    const std::uint64_t root_length = r.varint();
    if (!r.ok() || root_length > MAX_ROOT_UNITS) return std::nullopt;
    r.units(root_length, units);
    if (!r.ok() || !visitor.begin(units, h->folder_count)) return std::nullopt;
    for (std::uint64_t i = 0; i < h->folder_count; ++i) {
        // The distance back to the parent: folder 5 with 2 here lies below folder 3. A distance
        // greater than `i` would make `i - up` wrap, and 0 past the root would make a folder its
        // own parent.
        const std::uint64_t up = r.varint();
        const std::uint64_t length = r.varint();
        // The root is its own parent and has no name; every other folder's parent comes before it.
        if (!r.ok() || (i == 0) != (up == 0) || up > i || length > MAX_NAME_UNITS || (i == 0 && length != 0))
            return std::nullopt;
        r.units(length, units);
        const std::uint64_t size = r.varint();
        const std::uint64_t files = r.varint();
        if (!r.ok()) return std::nullopt;
        visitor.folder(i, i - up, units, size, files);
    }
    // The checksum is comparable only once at_end() holds, since by then every piece of the
    // payload has been read and chained in.
    if (!r.at_end() || r.checksum() != h->payload_checksum) return std::nullopt;
    return h;
}

Result<void> write_snapshot(std::ostream& out, const SnapshotSource& source) {
    const std::uint64_t count = source.folder_count();
    const PlatformPathView root = source.root();
    if (count == 0 || count > MAX_SNAPSHOT_FOLDERS)
        return Error{"the scan holds no folders the history can keep"};
    if (root.size() > MAX_ROOT_UNITS) return Error{"the folder's path is too long for the history"};
    // Holds the header's place until its values are known. Being zeros, it lacks the magic, so a
    // file abandoned midway is not taken for a snapshot.
    const std::string placeholder(HISTORY_HEADER_SIZE, '\0');
    out.write(placeholder.data(), static_cast<std::streamsize>(placeholder.size()));

    PayloadWriter w(out);
    w.varint(root.size());
    w.units(root);
    PlatformPath scratch;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t parent = source.parent_of(i);
        const PlatformPathView name = source.name_of(i, scratch);
        // The same tree rules read_snapshot applies, checked here so that no file is written that
        // could not be read back.
        if ((i == 0) != (parent == i) || parent > i || (i == 0 && !name.empty()))
            return Error{"the scan's folders do not form a tree"};
        if (name.size() > MAX_NAME_UNITS) return Error{"a folder's name is too long for the history"};
        w.varint(i - parent);
        w.varint(name.size());
        w.units(name);
        w.varint(source.size_of(i));
        w.varint(source.files_of(i));
        if (w.length() > MAX_PAYLOAD)
            return Error{"the scan is too large for the history (more than " +
                         std::to_string(MAX_SNAPSHOT_FILE_BYTES >> 20) + " MiB)"};
        // Tested after every record so that a failing stream ends the loop early.
        if (!out) return Error{"the history could not be written"};
    }
    SnapshotHeader h;
    h.scanned_at = source.scanned_at();
    h.folder_count = count;
    h.payload_length = w.length();
    // Must run before the seek to 0, or the last piece would land on the start of the file. A
    // failed write stays recorded in the stream and shows in the test below.
    h.payload_checksum = w.finish();
    const std::string header = encode_header(h);
    out.seekp(0);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    if (!out) return Error{"the history could not be written"};
    return {};
}

// The reason for a failure is dropped; an empty string stands for it, as a written file has at
// least its header.
std::string encode_snapshot(const SnapshotSource& source) {
    std::ostringstream out(std::ios::binary);
    if (!write_snapshot(out, source).ok()) return {};
    return std::move(out).str();
}

std::optional<Snapshot> decode_snapshot(std::string_view file) {
    std::istringstream in(std::string(file), std::ios::binary);
    SnapshotBuilder b;
    if (!read_snapshot(in, file.size(), b)) return std::nullopt;
    // The builder is never given the scan time, so it is taken from the header at offset 16, which
    // is known to exist once read_snapshot has succeeded.
    b.snapshot.scanned_at_utc = get<std::int64_t>(file, 16);
    return std::move(b.snapshot);
}

}  // namespace vesk

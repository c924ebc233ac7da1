#include "core/history/history_format.h"

#include <bit>
#include <cstring>

namespace vesk {
namespace {

static_assert(std::endian::native == std::endian::little, "the history format is written as memory holds it");

constexpr std::uint32_t UNIT_SIZE = sizeof(PathChar);

void put_u32(std::string& out, std::uint32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}
void put_u64(std::string& out, std::uint64_t v) {
    char b[8];
    std::memcpy(b, &v, 8);
    out.append(b, 8);
}
void put_varint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}
void put_units(std::string& out, PlatformPathView units) {
    out.append(reinterpret_cast<const char*>(units.data()), units.size() * UNIT_SIZE);
}

// Reads from a block; once anything is out of bounds it stays failed and every read gives 0.
class Reader {
public:
    explicit Reader(std::string_view bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    bool ok() const { return ok_; }
    bool at_end() const { return p_ == end_; }
    std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }

    std::uint32_t u32() { return fixed<std::uint32_t>(); }
    std::uint64_t u64() { return fixed<std::uint64_t>(); }

    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (p_ == end_) return fail();
            const auto byte = static_cast<unsigned char>(*p_++);
            if (shift == 63 && byte > 1) return fail();  // more than 64 bits
            v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) return v;
        }
        return fail();
    }

    // `count` units appended to `out`.
    void units(std::uint64_t count, PlatformPath& out) {
        if (!ok_ || count > left() / UNIT_SIZE) {
            fail();
            return;
        }
        const std::size_t old = out.size();
        out.resize(old + static_cast<std::size_t>(count));
        std::memcpy(out.data() + old, p_, static_cast<std::size_t>(count) * UNIT_SIZE);
        p_ += count * UNIT_SIZE;
    }

private:
    template <class T>
    T fixed() {
        if (!ok_ || left() < sizeof(T)) return static_cast<T>(fail());
        T v;
        std::memcpy(&v, p_, sizeof(T));
        p_ += sizeof(T);
        return v;
    }
    std::uint64_t fail() {
        ok_ = false;
        p_ = end_;
        return 0;
    }

    const char* p_;
    const char* end_;
    bool ok_ = true;
};

constexpr std::uint64_t K1 = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t K2 = 0xC2B2AE3D27D4EB4Full;

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= K2;
    h ^= h >> 29;
    return h;
}

}  // namespace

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
    for (std::uint64_t l : lane) h = mix(h ^ l) * K1;
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = mix(h ^ (w * K2)) * K1;
        p += 8;
        n -= 8;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, p, n);
    return mix(mix(h ^ tail ^ (n << 56)) * K2);
}

std::string encode_history_header(std::span<const BlockEntry> blocks) {
    const std::size_t count = std::min<std::size_t>(blocks.size(), MAX_SNAPSHOTS);
    std::string out(HISTORY_MAGIC, sizeof HISTORY_MAGIC);
    put_u32(out, HISTORY_VERSION);
    put_u32(out, UNIT_SIZE);
    put_u32(out, static_cast<std::uint32_t>(count));
    put_u32(out, 0);
    std::string index;
    for (std::size_t i = 0; i < count; ++i) {
        put_u64(index, blocks[i].offset);
        put_u64(index, blocks[i].length);
        put_u64(index, static_cast<std::uint64_t>(blocks[i].scanned_at));
        put_u64(index, blocks[i].checksum);
    }
    put_u64(out, history_checksum(index, history_checksum(out)));
    return out + index;
}

std::optional<std::vector<BlockEntry>> decode_history_header(std::string_view head, std::uint64_t file_size) {
    if (head.size() < HISTORY_HEADER_SIZE || std::memcmp(head.data(), HISTORY_MAGIC, sizeof HISTORY_MAGIC) != 0)
        return std::nullopt;
    Reader r(head.substr(sizeof HISTORY_MAGIC));
    const std::uint32_t version = r.u32(), unit_size = r.u32(), count = r.u32(), zero = r.u32();
    const std::uint64_t checksum = r.u64();
    if (version != HISTORY_VERSION || unit_size != UNIT_SIZE || count > MAX_SNAPSHOTS || zero != 0) return std::nullopt;
    const std::size_t index_size = count * HISTORY_INDEX_ENTRY_SIZE;
    if (head.size() < HISTORY_HEADER_SIZE + index_size) return std::nullopt;
    const std::string_view index = head.substr(HISTORY_HEADER_SIZE, index_size);
    if (history_checksum(index, history_checksum(head.substr(0, 24))) != checksum) return std::nullopt;

    std::vector<BlockEntry> blocks(count);
    Reader ir(index);
    const std::uint64_t data_start = HISTORY_HEADER_SIZE + index_size;
    for (BlockEntry& b : blocks) {
        b.offset = ir.u64();
        b.length = ir.u64();
        b.scanned_at = static_cast<std::int64_t>(ir.u64());
        b.checksum = ir.u64();
        if (b.offset < data_start || b.offset > file_size || b.length > file_size - b.offset) return std::nullopt;
    }
    return blocks;
}

std::string encode_snapshot(const Snapshot& s) {
    std::string out;
    out.reserve(32 + s.root_path.size() * UNIT_SIZE + s.folders.size() * 10 + s.names.size() * UNIT_SIZE);
    put_u64(out, static_cast<std::uint64_t>(s.scanned_at));
    put_varint(out, s.root_path.size());
    put_units(out, s.root_path);
    put_varint(out, s.folders.size());
    std::uint64_t names = 0;
    for (const SnapshotFolder& f : s.folders) names += f.name_length;
    put_varint(out, names);
    for (std::size_t i = 0; i < s.folders.size(); ++i) {
        const SnapshotFolder& f = s.folders[i];
        put_varint(out, i - f.parent);
        put_varint(out, f.name_length);
        put_varint(out, f.size);
        put_varint(out, f.file_count);
    }
    // The names in folder order, whatever order they hold in the snapshot's buffer.
    for (const SnapshotFolder& f : s.folders) put_units(out, s.name(f));
    return out;
}

std::optional<Snapshot> decode_snapshot(std::string_view block) {
    Reader r(block);
    Snapshot s;
    s.scanned_at = static_cast<std::int64_t>(r.u64());
    r.units(r.varint(), s.root_path);
    const std::uint64_t count = r.varint();
    const std::uint64_t names = r.varint();
    // Every folder takes at least four bytes, every name unit UNIT_SIZE: bounds before allocating.
    if (!r.ok() || count == 0 || count > MAX_SNAPSHOT_FOLDERS || count > r.left() / 4 ||
        names > (r.left() - count * 4) / UNIT_SIZE)
        return std::nullopt;
    s.folders.resize(static_cast<std::size_t>(count));
    std::uint64_t name_at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        SnapshotFolder& f = s.folders[i];
        const std::uint64_t up = r.varint();
        const std::uint64_t length = r.varint();
        f.size = r.varint();
        f.file_count = r.varint();
        // The root is its own parent; every other folder's parent comes before it.
        if ((i == 0) != (up == 0) || up > i || length > 0xFFFF'FFFFu || length > names - name_at) return std::nullopt;
        f.parent = static_cast<std::uint32_t>(i - up);
        f.name_length = static_cast<std::uint32_t>(length);
        f.name_at = name_at;
        name_at += length;
    }
    if (name_at != names) return std::nullopt;
    s.names.reserve(static_cast<std::size_t>(names));
    r.units(names, s.names);
    if (!r.ok() || !r.at_end()) return std::nullopt;
    return s;
}

}  // namespace vesk

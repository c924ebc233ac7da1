#pragma once
// Hand-built NTFS volumes in memory: a boot sector, a table of file records made attribute by
// attribute, and room for the table's clusters. Each fault a test needs is one call away, and the
// bytes say exactly what is on "disk".

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/ntfs/ntfs_format.h"
#include "core/ntfs/ntfs_scan.h"

namespace vesk::ntfs::testing {

inline void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    put16(b, at, static_cast<std::uint16_t>(v));
    put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}
inline void put64(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) {
    put32(b, at, static_cast<std::uint32_t>(v));
    put32(b, at + 4, static_cast<std::uint32_t>(v >> 32));
}

inline constexpr std::uint32_t CLUSTER = 4096;
inline constexpr std::uint32_t RECORD = 1024;
inline constexpr std::uint64_t MFT_LCN = 4;

// A valid boot sector for a volume of `sectors` 512-byte sectors.
inline std::vector<std::uint8_t> boot_sector(std::uint64_t sectors = 8192) {
    std::vector<std::uint8_t> b(512);
    std::memcpy(b.data() + 3, "NTFS    ", 8);
    put16(b, 0x0B, 512);
    b[0x0D] = CLUSTER / 512;
    b[0x15] = 0xF8;
    put64(b, 0x28, sectors);
    put64(b, 0x30, MFT_LCN);
    put64(b, 0x38, 2);
    b[0x40] = static_cast<std::uint8_t>(-10);  // 2^10-byte records
    b[0x44] = 1;
    b[510] = 0x55;
    b[511] = 0xAA;
    return b;
}

// One attribute, built in place.
class Attr {
public:
    static Attr resident(std::uint32_t type, std::span<const std::uint8_t> value,
                         std::u16string_view name = {}) {
        Attr a;
        const std::size_t name_at = 0x18, value_at = (name_at + name.size() * 2 + 7) / 8 * 8;
        a.bytes.assign((value_at + value.size() + 7) / 8 * 8, 0);
        a.header(type, false, name, name_at);
        put32(a.bytes, 0x10, static_cast<std::uint32_t>(value.size()));
        put16(a.bytes, 0x14, static_cast<std::uint16_t>(value_at));
        if (!value.empty()) std::memcpy(a.bytes.data() + value_at, value.data(), value.size());
        return a;
    }
    static Attr nonresident(std::uint32_t type, std::uint64_t lowest, std::uint64_t highest,
                            std::uint64_t allocated, std::uint64_t size, std::span<const std::uint8_t> runs,
                            std::optional<std::uint64_t> compressed = std::nullopt,
                            std::u16string_view name = {}) {
        Attr a;
        const std::size_t name_at = compressed ? 0x48 : 0x40;
        const std::size_t runs_at = (name_at + name.size() * 2 + 7) / 8 * 8;
        a.bytes.assign((runs_at + runs.size() + 7) / 8 * 8, 0);
        a.header(type, true, name, name_at);
        if (compressed) put16(a.bytes, 0x0C, 0x0001);
        put64(a.bytes, 0x10, lowest);
        put64(a.bytes, 0x18, highest);
        put16(a.bytes, 0x20, static_cast<std::uint16_t>(runs_at));
        put64(a.bytes, 0x28, allocated);
        put64(a.bytes, 0x30, size);
        put64(a.bytes, 0x38, size);
        if (compressed) put64(a.bytes, 0x40, *compressed);
        if (!runs.empty()) std::memcpy(a.bytes.data() + runs_at, runs.data(), runs.size());
        return a;
    }
    std::vector<std::uint8_t> bytes;

private:
    void header(std::uint32_t type, bool nonres, std::u16string_view name, std::size_t name_at) {
        put32(bytes, 0, type);
        put32(bytes, 4, static_cast<std::uint32_t>(bytes.size()));
        bytes[8] = nonres ? 1 : 0;
        bytes[9] = static_cast<std::uint8_t>(name.size());
        put16(bytes, 0x0A, static_cast<std::uint16_t>(name_at));
        for (std::size_t i = 0; i < name.size(); ++i) put16(bytes, name_at + 2 * i, name[i]);
    }
};

inline Attr standard_information(std::uint32_t attributes) {
    std::vector<std::uint8_t> v(0x48);
    put32(v, 0x20, attributes);
    return Attr::resident(attr_type::STANDARD_INFORMATION, v);
}
inline Attr file_name(FileRef parent, std::u16string_view name, std::uint8_t space = 1) {
    std::vector<std::uint8_t> v(0x42 + name.size() * 2);
    put64(v, 0, parent);
    v[0x40] = static_cast<std::uint8_t>(name.size());
    v[0x41] = space;
    for (std::size_t i = 0; i < name.size(); ++i) put16(v, 0x42 + 2 * i, name[i]);
    return Attr::resident(attr_type::FILE_NAME, v);
}
inline Attr resident_data(std::size_t size) {
    std::vector<std::uint8_t> v(size, 'x');
    return Attr::resident(attr_type::DATA, v);
}
// An $ATTRIBUTE_LIST naming each (type, record) pair.
inline Attr attribute_list(const std::vector<std::pair<std::uint32_t, FileRef>>& entries) {
    std::vector<std::uint8_t> v;
    for (const auto& [type, ref] : entries) {
        const std::size_t at = v.size();
        v.resize(at + 0x20);
        put32(v, at, type);
        put16(v, at + 4, 0x20);
        put64(v, at + 0x10, ref);
    }
    return Attr::resident(attr_type::ATTRIBUTE_LIST, v);
}

// A file record of RECORD bytes with its update sequence applied.
inline std::vector<std::uint8_t> record(std::uint16_t sequence, bool directory,
                                        const std::vector<Attr>& attrs, FileRef base = 0,
                                        bool in_use = true) {
    std::vector<std::uint8_t> r(RECORD, 0);
    std::memcpy(r.data(), "FILE", 4);
    put16(r, 4, 0x30);
    put16(r, 6, RECORD / 512 + 1);
    put16(r, 0x10, sequence);
    put16(r, 0x12, 1);
    put16(r, 0x14, 0x38);
    put16(r, 0x16, static_cast<std::uint16_t>((in_use ? 1 : 0) | (directory ? 2 : 0)));
    put64(r, 0x20, base);
    std::size_t at = 0x38;
    for (const Attr& a : attrs) {
        std::memcpy(r.data() + at, a.bytes.data(), a.bytes.size());
        at += a.bytes.size();
    }
    put32(r, at, attr_type::END);
    put32(r, 0x18, static_cast<std::uint32_t>(at + 8));
    put32(r, 0x1C, RECORD);
    // The update sequence: number 1, and the bytes it replaces at each stride's end.
    put16(r, 0x30, 1);
    for (std::size_t i = 1; i <= RECORD / 512; ++i) {
        r[0x30 + 2 * i] = r[i * 512 - 2];
        r[0x30 + 2 * i + 1] = r[i * 512 - 1];
        put16(r, i * 512 - 2, 1);
    }
    return r;
}

// A mapping-pairs array of one run of `length` clusters at `lcn` (both below 2^31), terminated.
inline std::vector<std::uint8_t> one_run(std::uint32_t length, std::uint32_t lcn) {
    std::vector<std::uint8_t> r{0x44, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) r[1 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    for (int i = 0; i < 4; ++i) r[5 + i] = static_cast<std::uint8_t>(lcn >> (8 * i));
    return r;
}

// A mapping-pairs array of several runs, each `length` clusters at an absolute `lcn` (none: a hole),
// with 8-byte fields; terminated.
struct Run {
    std::uint64_t length;
    std::optional<std::uint64_t> lcn;
};
inline std::vector<std::uint8_t> runs(const std::vector<Run>& list) {
    std::vector<std::uint8_t> r;
    std::int64_t previous = 0;
    for (const Run& run : list) {
        r.push_back(run.lcn ? 0x88 : 0x08);
        for (int i = 0; i < 8; ++i) r.push_back(static_cast<std::uint8_t>(run.length >> (8 * i)));
        if (run.lcn) {
            const std::uint64_t delta = *run.lcn - static_cast<std::uint64_t>(previous);
            for (int i = 0; i < 8; ++i) r.push_back(static_cast<std::uint8_t>(delta >> (8 * i)));
            previous = static_cast<std::int64_t>(*run.lcn);
        }
    }
    r.push_back(0);
    return r;
}

// A volume: records by number (the table's own record 0 is made by image(), and every record gets
// its own number at 0x2C).
struct Volume {
    std::map<std::uint64_t, std::vector<std::uint8_t>> records;
    std::map<std::uint64_t, std::vector<std::uint8_t>> data_at;  // data written from a cluster on
    std::uint64_t record_count = 64;
    // What record 0 and the boot sector claim, where a test wants a table other than the sound one:
    // the table's runs (mapping pairs) and size, its bitmap attribute, and the volume's sector count
    // (the image itself keeps its real size).
    std::optional<std::vector<std::uint8_t>> table_runs;
    std::optional<std::uint64_t> table_bytes;
    std::optional<Attr> table_bitmap;
    std::optional<std::uint64_t> claimed_sectors;

    Volume() {
        // The root folder, named "." in itself.
        records[5] = record(5, true, {standard_information(0x16), file_name(make_ref(5, 5), u".", 3)});
    }
    static FileRef root() { return make_ref(5, 5); }

    std::vector<std::uint8_t> image() const {
        const std::uint64_t clusters = record_count * RECORD / CLUSTER;
        std::vector<std::uint8_t> bitmap((record_count + 7) / 8, 0);
        bitmap[0] |= 1;
        for (const auto& [n, r] : records) bitmap[n / 8] |= static_cast<std::uint8_t>(1 << (n % 8));
        const std::vector<std::uint8_t> runs =
            table_runs.value_or(one_run(static_cast<std::uint32_t>(clusters), MFT_LCN));
        const std::uint64_t bytes = table_bytes.value_or(record_count * RECORD);
        const std::uint64_t claimed = (bytes + CLUSTER - 1) / CLUSTER;
        const std::uint64_t sectors =
            std::max<std::uint64_t>(8192, (MFT_LCN * CLUSTER + record_count * RECORD) / 512 + 1024);
        std::vector<std::uint8_t> img = boot_sector(claimed_sectors.value_or(sectors));
        img.resize(sectors * 512, 0);
        const std::vector<std::uint8_t> zero =
            record(1, false,
                   {standard_information(6), file_name(root(), u"$MFT", 3),
                    Attr::nonresident(attr_type::DATA, 0, claimed - 1, claimed * CLUSTER, bytes, runs),
                    table_bitmap.value_or(Attr::resident(attr_type::BITMAP, bitmap))});
        std::memcpy(img.data() + MFT_LCN * CLUSTER, zero.data(), zero.size());
        for (const auto& [n, r] : records) {
            const std::size_t at = MFT_LCN * CLUSTER + n * RECORD;
            std::memcpy(img.data() + at, r.data(), r.size());
            for (int i = 0; i < 4; ++i) img[at + 0x2C + i] = static_cast<std::uint8_t>(n >> (8 * i));
        }
        for (const auto& [lcn, d] : data_at) std::memcpy(img.data() + lcn * CLUSTER, d.data(), d.size());
        return img;
    }
};

// $UpCase (record 10) mapping ASCII and Latin-1 letters, at clusters 32 to 63.
inline void add_upcase(Volume& v) {
    std::vector<std::uint8_t> table(2 * 65536);
    for (std::uint32_t c = 0; c < 65536; ++c) {
        std::uint32_t up = c;
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) up = c - 0x20;
        put16(table, 2 * c, static_cast<std::uint16_t>(up));
    }
    v.data_at[32] = table;
    v.records[10] = record(10, false,
                           {standard_information(6), file_name(Volume::root(), u"$UpCase", 3),
                            Attr::nonresident(attr_type::DATA, 0, 31, 131072, 131072, one_run(32, 32))});
}

// A volume held in memory; reads past its end fail. With `concurrent`, it says threads may read it
// at once. With `size` larger than the bytes, it is a sparse image file of that size: past the bytes
// it reads as zeros.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::vector<std::uint8_t> bytes, bool concurrent = false, std::uint64_t size = 0)
        : bytes_(std::move(bytes)),
          concurrent_(concurrent),
          size_(std::max<std::uint64_t>(size, bytes_.size())) {}
    bool concurrent_reads() const override { return concurrent_; }
    Result<void> read_at(std::uint64_t offset, std::span<std::uint8_t> out) override {
        ++reads;
        if (offset > size_ || out.size() > size_ - offset) return Error{"read past the end"};
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        if (offset < bytes_.size())
            std::memcpy(out.data(), bytes_.data() + offset,
                        std::min<std::uint64_t>(out.size(), bytes_.size() - offset));
        return {};
    }
    std::atomic<std::uint64_t> reads{0};

private:
    std::vector<std::uint8_t> bytes_;
    bool concurrent_;
    std::uint64_t size_;
};

}  // namespace vesk::ntfs::testing

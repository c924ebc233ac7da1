/*
 * Decodes the boot sector, file records, run lists and attribute lists of an NTFS volume from
 * bytes already in memory; it reads nothing from the volume itself. A file record has to go
 * through apply_fixups first, which repairs it in place, and then through parse_record, which
 * calls decode_runs and parse_attribute_list for the attributes that need them. The cluster count
 * of the geometry from parse_boot_sector comes back in through ParseOptions and bounds every run.
 * Nothing is kept between calls, and failures are returned as Error values. Outside the boot
 * sector they are worded by damaged, whose fixed wording lets in_record add the record number
 * later.
 */
#include "core/ntfs/ntfs_format.h"

#include <bit>
#include <cstring>
#include <string>

namespace vesk::ntfs {

namespace {

// Little-endian reads at a position the caller has checked.
std::uint16_t u16_at(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
    // The upper half is widened before the shift, so a set top bit never lands in the sign of an
    // int.
    return static_cast<std::uint32_t>(u16_at(b, at)) | (static_cast<std::uint32_t>(u16_at(b, at + 2)) << 16);
}
std::uint64_t u64_at(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint64_t>(u32_at(b, at)) | (static_cast<std::uint64_t>(u32_at(b, at + 4)) << 32);
}

// Whether [at, at + len) lies inside a buffer of `size` bytes, without overflow.
bool fits(std::size_t size, std::uint64_t at, std::uint64_t len) {
    // The subtraction runs only once `at <= size` holds, so it can't wrap, while `at + len` could.
    // With size 512, at 510 and len 4, only 2 bytes are left and the answer is false.
    return at <= size && len <= size - at;
}

Error not_ntfs(const std::string& why) {
    return Error{"This is not an NTFS volume (" + why + ")."};
}

// in_record recognises a damaged-table error by this head and tail, so damaged must go on building
// its message from the same two constants.
constexpr std::string_view DAMAGED_HEAD = "The volume's file table is damaged (";
constexpr std::string_view DAMAGED_TAIL = ").";

// Attribute header flags.
constexpr std::uint16_t ATTR_COMPRESSED_MASK = 0x00FF;
constexpr std::uint16_t ATTR_SPARSE = 0x8000;

// Records hold few attributes; a walk longer than this is not a file record.
constexpr std::size_t MAX_ATTRIBUTES_PER_RECORD = 512;

// Only the value 2 marks a pure short name. A name that serves as both long and short has another
// value and counts as a long one.
constexpr std::uint8_t NAMESPACE_DOS = 2;

}  // namespace

Error damaged(std::string_view why) {
    std::string message(DAMAGED_HEAD);
    message += why;
    message += DAMAGED_TAIL;
    return Error{std::move(message)};
}

Error in_record(std::uint64_t number, Error error) {
    std::string& m = error.message;
    // For record 37, "(bad run header)." becomes "(record 37: bad run header).". A second call
    // would put another prefix in front, so each error should pass through here once.
    if (m.size() >= DAMAGED_HEAD.size() + DAMAGED_TAIL.size() && m.starts_with(DAMAGED_HEAD) &&
        m.ends_with(DAMAGED_TAIL))
        m.insert(DAMAGED_HEAD.size(), "record " + std::to_string(number) + ": ");
    return error;
}

Result<void> check_record_number(std::span<const std::uint8_t> r, std::uint64_t number) {
    // A buffer too short to hold the number passes here; parse_record refuses it with its own
    // message.
    if (r.size() < 0x30 || u16_at(r, 4) < 0x30 || (u16_at(r, 0x16) & 0x0001) == 0) return {};
    const std::uint32_t own = u32_at(r, 0x2C);
    // Only the low 32 bits are stored, so record 0x100000005 is compared as 5.
    if (own != static_cast<std::uint32_t>(number))
        return damaged("it says it is record " + std::to_string(own));
    return {};
}

Result<VolumeGeometry> parse_boot_sector(std::span<const std::uint8_t> s) {
    // This one check covers every fixed offset read below, the highest being 511.
    if (s.size() < BOOT_SECTOR_SIZE) return not_ntfs("boot sector too short");
    if (std::memcmp(s.data() + 3, "NTFS    ", 8) != 0) return not_ntfs("no NTFS signature");
    if (s[510] != 0x55 || s[511] != 0xAA) return not_ntfs("no boot sector end mark");

    VolumeGeometry g;
    g.bytes_per_sector = u16_at(s, 0x0B);
    if (g.bytes_per_sector < 256 || g.bytes_per_sector > 4096 || !std::has_single_bit(g.bytes_per_sector))
        return not_ntfs("bad sector size");
    // Sectors per cluster: a count up to 128, or above that the negated power of two.
    const std::uint8_t spc = s[0x0D];
    std::uint64_t cluster = 0;
    if (spc == 0) return not_ntfs("bad cluster size");
    if (spc <= 0x80) {
        if (!std::has_single_bit(spc)) return not_ntfs("bad cluster size");
        // 8 sectors of 512 bytes give a cluster of 4096.
        cluster = std::uint64_t{spc} * g.bytes_per_sector;
    } else {
        // 0xF4 is 244, so the shift is 12 and the cluster 4096 bytes. The limit on the shift also
        // keeps it within the width of the 64-bit value.
        const unsigned shift = 256u - spc;
        if (shift > 31) return not_ntfs("bad cluster size");
        cluster = std::uint64_t{1} << shift;
        if (cluster < g.bytes_per_sector) return not_ntfs("bad cluster size");
    }
    // Also guarantees that the cast to 32 bits below loses nothing. The count form reaches at most
    // 128 * 4096 bytes, so only the power-of-two form can fail here.
    if (cluster > (2u << 20)) return not_ntfs("bad cluster size");
    g.cluster_size = static_cast<std::uint32_t>(cluster);

    // The FAT fields NTFS leaves zero.
    if (u16_at(s, 0x0E) != 0 || s[0x10] != 0 || u16_at(s, 0x11) != 0 || u16_at(s, 0x13) != 0 ||
        u16_at(s, 0x16) != 0 || u32_at(s, 0x20) != 0)
        return not_ntfs("FAT fields are set");

    g.total_sectors = u64_at(s, 0x28);
    // Must come before cluster_count() is called: it keeps the product in volume_bytes() from
    // overflowing.
    if (g.total_sectors == 0 || g.total_sectors > (UINT64_MAX / g.bytes_per_sector))
        return not_ntfs("bad volume size");
    g.mft_lcn = u64_at(s, 0x30);
    const std::uint64_t mirror_lcn = u64_at(s, 0x38);
    const std::uint64_t clusters = g.cluster_count();
    // The count is 0 when the volume is smaller than one cluster. The mirror's position is only
    // checked, not kept in the geometry.
    if (clusters == 0 || g.mft_lcn >= clusters || mirror_lcn >= clusters)
        return not_ntfs("the file table lies outside the volume");

    // Clusters per record: a count, or when negative the record size is 2^-value bytes.
    const auto cpr = static_cast<std::int8_t>(s[0x40]);
    std::uint64_t record = 0;
    if (cpr > 0) {
        record = std::uint64_t(cpr) * g.cluster_size;
    } else {
        // 0xF6 reads as -10 and gives records of 1024 bytes. A value of 0 also comes here and
        // fails the range check with a shift of 0.
        const int shift = -int(cpr);
        if (shift < 8 || shift > 16) return not_ntfs("bad file record size");
        record = std::uint64_t{1} << shift;
    }
    // The multiple of 512 matters to apply_fixups, which works through a record in strides of that
    // size.
    if (record < 256 || record > 65536 || !std::has_single_bit(record) || record < g.bytes_per_sector ||
        record % 512 != 0)
        return not_ntfs("bad file record size");
    g.record_size = static_cast<std::uint32_t>(record);
    // The first test keeps the multiplication and sum of the second from wrapping. What is checked
    // is that the table's first record ends inside the volume.
    if (g.mft_lcn > (UINT64_MAX - record) / g.cluster_size ||
        g.mft_lcn * g.cluster_size + record > g.volume_bytes())
        return not_ntfs("the file table lies outside the volume");
    return g;
}

Result<void> apply_fixups(std::span<std::uint8_t> record, std::string_view magic) {
    if (record.size() < 512 || record.size() % 512 != 0) return damaged("bad record size");
    // Four bytes are read from `magic` whatever its length, so the caller must pass at least four.
    if (std::memcmp(record.data(), magic.data(), 4) != 0) return damaged("bad record signature");
    const std::uint16_t offset = u16_at(record, 4);
    const std::uint16_t count = u16_at(record, 6);
    const std::size_t strides = record.size() / 512;
    // The array holds the sequence number itself and then one saved pair per stride: a record of
    // 1024 bytes has 2 strides and a count of 3.
    if (count != strides + 1) return damaged("update sequence count does not match the record size");
    // The array must end before byte 510, where the first stride's check bytes lie, or the loop
    // would write over the array it copies from.
    if (offset < 8 || offset % 2 != 0 || !fits(512 - 2, offset, std::uint64_t{count} * 2))
        return damaged("update sequence outside the first sector");
    const std::uint16_t usn = u16_at(record, offset);
    for (std::size_t i = 1; i < count; ++i) {
        // Stride 1 ends in bytes 510 and 511, stride 2 in 1022 and 1023. A mismatch in a later
        // stride leaves the earlier ones already restored, so a record that failed is neither raw
        // nor repaired.
        const std::size_t end = i * 512 - 2;
        if (u16_at(record, end) != usn) return damaged("update sequence mismatch: a torn write");
        record[end] = record[offset + 2 * i];
        record[end + 1] = record[offset + 2 * i + 1];
    }
    return {};
}

Result<std::vector<DataRun>> decode_runs(std::span<const std::uint8_t> pairs, std::uint64_t first_vcn,
                                         std::uint64_t cluster_count, std::size_t max_runs) {
    std::vector<DataRun> runs;
    std::uint64_t vcn = first_vcn;
    // Each stored offset is relative to the previous run that had a place on the volume; the first
    // is relative to 0.
    std::int64_t lcn = 0;
    std::size_t at = 0;
    for (;;) {
        // Only a zero header ends the list, and bytes after it are ignored.
        if (at >= pairs.size()) return damaged("run list without an end");
        const std::uint8_t header = pairs[at++];
        if (header == 0) break;
        // The bytes 21 10 00 02 mean one length byte and two offset bytes: 16 clusters at 512. If
        // 11 08 F0 follows, it is 8 clusters at 512 - 16 = 496, and its vcn is 16 higher.
        const unsigned len_bytes = header & 0x0F, off_bytes = header >> 4;
        if (len_bytes == 0 || len_bytes > 8 || off_bytes > 8) return damaged("bad run header");
        // Covers both fields at once, so the two loops below can index without checks.
        if (!fits(pairs.size(), at, std::uint64_t{len_bytes} + off_bytes))
            return damaged("run past its attribute");
        std::uint64_t length = 0;
        for (unsigned i = 0; i < len_bytes; ++i) length |= std::uint64_t{pairs[at + i]} << (8 * i);
        at += len_bytes;
        if (length == 0 || (len_bytes == 8 && (length >> 63) != 0)) return damaged("bad run length");
        // Keeps `vcn += length` at the end of the loop from wrapping.
        if (length > UINT64_MAX - vcn) return damaged("run list overflows");
        DataRun run{vcn, length, std::nullopt};
        // No offset bytes means a hole: the run keeps an empty lcn, and `lcn` stays put so that
        // the next offset still counts from the last placed run.
        if (off_bytes != 0) {
            std::uint64_t raw = 0;
            for (unsigned i = 0; i < off_bytes; ++i) raw |= std::uint64_t{pairs[at + i]} << (8 * i);
            at += off_bytes;
            // Sign extension: the single byte F0 has its top bit set and becomes -16. A field of 8
            // bytes is already full width, and shifting by 64 would be undefined.
            if (off_bytes < 8 && (raw >> (8 * off_bytes - 1)) != 0)
                raw |= ~std::uint64_t{0} << (8 * off_bytes);
            const auto delta = static_cast<std::int64_t>(raw);
            // Tested before the addition, because signed overflow is undefined.
            if ((delta > 0 && lcn > INT64_MAX - delta) || (delta < 0 && lcn < INT64_MIN - delta))
                return damaged("run list overflows");
            lcn += delta;
            // The length is compared with the room left: in a volume of 1000 clusters, a run at
            // 990 may have 10 clusters but not 11.
            if (lcn < 0 || static_cast<std::uint64_t>(lcn) >= cluster_count ||
                length > cluster_count - static_cast<std::uint64_t>(lcn))
                return damaged("run outside the volume");
            run.lcn = static_cast<std::uint64_t>(lcn);
        }
        if (runs.size() >= max_runs) return damaged("too many runs");
        runs.push_back(run);
        vcn += length;
    }
    return runs;
}

Result<std::vector<AttributeListEntry>> parse_attribute_list(std::span<const std::uint8_t> v) {
    std::vector<AttributeListEntry> entries;
    std::size_t at = 0;
    while (at < v.size()) {
        if (!fits(v.size(), at, 0x1A)) return damaged("attribute list entry past its end");
        const std::uint16_t len = u16_at(v, at + 4);
        // The minimum length also makes every step move forward, so the loop ends. An empty value
        // gives an empty list.
        if (len < 0x1A || !fits(v.size(), at, len)) return damaged("bad attribute list entry length");
        const std::uint8_t name_len = v[at + 6], name_off = v[at + 7];
        if (name_len != 0 && !fits(len, name_off, std::uint64_t{name_len} * 2))
            return damaged("attribute list name past its entry");
        // The order follows the struct, not the disk, where the lowest vcn at 8 comes before the
        // record reference at 0x10.
        entries.push_back(
            AttributeListEntry{u32_at(v, at), u64_at(v, at + 0x10), u64_at(v, at + 8), name_len != 0});
        at += len;
    }
    return entries;
}

Result<RecordInfo> parse_record(std::span<const std::uint8_t> r, const ParseOptions& options) {
    RecordInfo info;
    if (r.size() < 0x30) return damaged("record too short");
    const std::uint16_t flags = u16_at(r, 0x16);
    info.sequence = u16_at(r, 0x10);
    info.in_use = (flags & 0x0001) != 0;
    info.is_directory = (flags & 0x0002) != 0;
    // A free record may hold stale attributes, so they are not parsed and can't cause an error.
    // The sequence number and the directory flag are already filled in.
    if (!info.in_use) return info;
    info.base = u64_at(r, 0x20);

    const std::uint16_t first = u16_at(r, 0x14);
    const std::uint32_t used = u32_at(r, 0x18);
    // From here on `used`, not the buffer size, is the limit for attributes.
    if (used > r.size() || first < 0x18 || first % 8 != 0 || first >= used)
        return damaged("bad record header");

    std::size_t at = first;
    bool have_si = false;
    for (std::size_t n = 0;; ++n) {
        if (n >= MAX_ATTRIBUTES_PER_RECORD) return damaged("too many attributes");
        // The end mark needs only its 4 bytes and may be the last thing in the used part; the full
        // header is asked for after it has been ruled out.
        if (!fits(used, at, 4)) return damaged("attributes past the record's end");
        const std::uint32_t type = u32_at(r, at);
        if (type == attr_type::END) break;
        if (!fits(used, at, 0x10)) return damaged("attribute header past the record's end");
        const std::uint32_t len = u32_at(r, at + 4);
        // 0x18 bytes cover every field read from a resident header, and a length above 0 keeps the
        // walk moving.
        if (len < 0x18 || len % 8 != 0 || !fits(used, at, len)) return damaged("bad attribute length");
        const auto a = r.subspan(at, len);
        // Advanced before the switch, so a case may break out early without stalling the walk.
        // Offsets below are relative to `a`.
        at += len;

        const bool nonresident = a[8] != 0;
        const std::uint8_t name_len = a[9];
        const std::uint16_t name_off = u16_at(a, 0x0A);
        const std::uint16_t aflags = u16_at(a, 0x0C);
        if (name_len != 0 && !fits(len, name_off, std::uint64_t{name_len} * 2))
            return damaged("attribute name past its attribute");
        const bool named = name_len != 0;

        std::span<const std::uint8_t> value;
        NonResident nr;
        if (!nonresident) {
            const std::uint32_t vlen = u32_at(a, 0x10);
            const std::uint16_t voff = u16_at(a, 0x14);
            if (!fits(len, voff, vlen)) return damaged("attribute value past its attribute");
            value = a.subspan(voff, vlen);
        } else {
            if (len < 0x40) return damaged("short non-resident attribute");
            nr.lowest_vcn = u64_at(a, 0x10);
            nr.highest_vcn = u64_at(a, 0x18);
            nr.allocated_size = u64_at(a, 0x28);
            nr.data_size = u64_at(a, 0x30);
            // The compressed size is an extra field after the usual 0x40 bytes of header, so both
            // the flags and the length must allow for it.
            if ((aflags & (ATTR_COMPRESSED_MASK | ATTR_SPARSE)) != 0 && len >= 0x48)
                nr.compressed_size = u64_at(a, 0x40);
        }
        // Decodes the runs of this non-resident attribute when they are wanted.
        const auto runs = [&]() -> Result<void> {
            const std::uint16_t pairs = u16_at(a, 0x20);
            if (pairs < 0x40 || pairs >= len) return damaged("run list outside its attribute");
            // Starting at the lowest vcn keeps the pieces of a split attribute in one numbering: a
            // piece that starts at 100 with a run of 10 clusters covers 100 to 109.
            auto decoded = decode_runs(a.subspan(pairs), nr.lowest_vcn, options.cluster_count);
            if (!decoded) return std::move(decoded).error();
            nr.runs = std::move(decoded).value();
            return {};
        };

        switch (type) {
            case attr_type::STANDARD_INFORMATION:
                if (nonresident || value.size() < 0x24) return damaged("bad standard information");
                // The first one wins, and its time replaces any taken from a file name that came
                // before it.
                if (!have_si) {
                    info.attributes = u32_at(value, 0x20);
                    info.modified = u64_at(value, 0x08);
                }
                have_si = true;
                break;
            case attr_type::FILE_NAME: {
                if (nonresident || value.size() < 0x42) return damaged("bad file name");
                const std::uint8_t chars = value[0x40], space = value[0x41];
                if (!fits(value.size(), 0x42, std::uint64_t{chars} * 2))
                    return damaged("file name past its attribute");
                // Names in an extension record are always spelt out, as merge_extensions moves
                // them to a base record that may be a folder.
                const bool spelt = options.file_names || info.is_directory || info.base != 0;
                const bool dos = space == NAMESPACE_DOS;
                if (dos && !spelt) break;  // a file's short name: only its long name counts
                if (!have_si && !info.modified) info.modified = u64_at(value, 0x10);
                FileName fn{u64_at(value, 0), {}, dos};
                if (spelt) {
                    fn.name.resize(chars);
                    for (std::size_t i = 0; i < chars; ++i)
                        fn.name[i] = static_cast<char16_t>(u16_at(value, 0x42 + 2 * i));
                }
                // When names are not spelt out, the entry still goes in with its parent and an
                // empty name, which is enough to tell where the file hangs.
                info.names.push_back(std::move(fn));
                break;
            }
            case attr_type::DATA:
                if (named) break;  // a named stream: not counted
                if (!nonresident) {
                    if (info.data) return damaged("second unnamed data attribute");
                    // Data held in the record has no clusters of its own, so its length stands for
                    // both sizes.
                    info.data = DataInfo{value.size(), value.size(), std::nullopt};
                } else {
                    // Only the piece at vcn 0 sets the sizes. A later piece, say from vcn 500,
                    // adds its runs when they are kept and otherwise nothing.
                    if (nr.lowest_vcn == 0) {
                        if (info.data) return damaged("second unnamed data attribute");
                        info.data = DataInfo{nr.data_size, nr.allocated_size, nr.compressed_size};
                    }
                    if (options.keep_runs) {
                        if (Result<void> ok = runs(); !ok) return std::move(ok).error();
                        info.data_extents.push_back(std::move(nr));
                    }
                }
                break;
            case attr_type::REPARSE_POINT:
                // A value that is set means the record has a reparse point, even if its tag
                // couldn't be read; a tag already found is not overwritten with 0.
                if (!nonresident && value.size() >= 4)
                    info.reparse_tag = u32_at(value, 0);
                else if (!info.reparse_tag)
                    info.reparse_tag = 0;  // present, tag not at hand
                break;
            case attr_type::ATTRIBUTE_LIST:
                if (info.has_attribute_list) return damaged("second attribute list");
                info.has_attribute_list = true;
                if (!nonresident) {
                    auto list = parse_attribute_list(value);
                    if (!list) return std::move(list).error();
                    info.attribute_list = std::move(list).value();
                } else {
                    if (nr.lowest_vcn != 0) return damaged("attribute list in pieces");
                    // The list's content lies elsewhere on the volume, so only its runs are kept
                    // here; merge_extensions reads and parses it.
                    if (Result<void> ok = runs(); !ok) return std::move(ok).error();
                    info.attribute_list_value = std::move(nr);
                }
                break;
            case attr_type::BITMAP:
                if (!options.keep_runs || named) break;
                if (info.bitmap) return damaged("second bitmap");
                // The new value starts out as resident, so only the other branch has to change
                // that.
                info.bitmap.emplace();
                if (!nonresident) {
                    info.bitmap->bytes.assign(value.begin(), value.end());
                } else {
                    if (nr.lowest_vcn != 0) return damaged("bitmap in pieces");
                    if (Result<void> ok = runs(); !ok) return std::move(ok).error();
                    info.bitmap->resident = false;
                    info.bitmap->nonresident = std::move(nr);
                }
                break;
            default:
                break;
        }
    }
    return info;
}

}  // namespace vesk::ntfs

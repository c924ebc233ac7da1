#pragma once
// The on-disk structures of an NTFS volume that the MFT scan reads: the boot sector, the update
// sequence of a multi-sector record, file records with their attributes, and data run lists.
// Every function here takes untrusted bytes: offsets and lengths are checked against the buffer
// before use, and a structure that does not hold together is an error value.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace vesk::ntfs {

// Where the table lives and how large its pieces are, from a boot sector that passed every check.
struct VolumeGeometry {
    std::uint32_t bytes_per_sector = 0;
    std::uint32_t cluster_size = 0;  // bytes
    std::uint64_t total_sectors = 0;
    std::uint64_t mft_lcn = 0;      // first cluster of $MFT
    std::uint32_t record_size = 0;  // bytes per file record

    std::uint64_t volume_bytes() const { return total_sectors * bytes_per_sector; }
    std::uint64_t cluster_count() const { return volume_bytes() / cluster_size; }
};

inline constexpr std::size_t BOOT_SECTOR_SIZE = 512;

// The volume's geometry from its first 512 bytes, refusing anything that is not plainly NTFS: the
// "NTFS    " signature, the 0x55AA end mark, power-of-two sector (256..4096), cluster (up to 2 MiB)
// and record sizes (256..65536, at least a sector), the FAT fields zero, and the table inside the
// volume.
Result<VolumeGeometry> parse_boot_sector(std::span<const std::uint8_t> sector);

// "The volume's file table is damaged (why)." Every damage the reader finds is said this way.
Error damaged(std::string_view why);

// The same error said of record `number`: a damaged-table error gets "record N: " before its reason,
// so the sentence is not nested; any other error (a read that failed) keeps its own sentence.
Error in_record(std::uint64_t number, Error error);

// Checks and undoes the update sequence of a multi-sector structure (file record or index block):
// the last two bytes of every 512-byte stride must hold the sequence number, and get back the
// bytes saved in the array. `magic` is the structure's four-byte signature.
Result<void> apply_fixups(std::span<std::uint8_t> record, std::string_view magic);

// A file reference: the record number in the low 48 bits, the record's sequence number above.
using FileRef = std::uint64_t;
inline constexpr std::uint64_t record_of(FileRef ref) {
    return ref & 0x0000FFFFFFFFFFFFull;
}
inline constexpr std::uint16_t sequence_of(FileRef ref) {
    return static_cast<std::uint16_t>(ref >> 48);
}
inline constexpr FileRef make_ref(std::uint64_t record, std::uint16_t sequence) {
    return (record & 0x0000FFFFFFFFFFFFull) | (std::uint64_t{sequence} << 48);
}

// The volume's own files: the table, its mirror, the log, the root folder (5), $UpCase (10),
// $Extend (11) and the records reserved up to 15. What $Extend holds hangs below record 11, which
// is never part of a tree, so it is left out with it.
inline constexpr std::uint64_t ROOT_RECORD = 5;
inline constexpr std::uint64_t UPCASE_RECORD = 10;
inline constexpr std::uint64_t EXTEND_RECORD = 11;
inline constexpr std::uint64_t FIRST_USER_RECORD = 16;

// One contiguous piece of a non-resident attribute: `length` clusters from virtual cluster `vcn`,
// at logical cluster `lcn` (none for a hole in sparse or compressed data).
struct DataRun {
    std::uint64_t vcn = 0;
    std::uint64_t length = 0;
    std::optional<std::uint64_t> lcn;
};

// Decodes a mapping-pairs array starting at virtual cluster `first_vcn`. Fails on a run whose
// length or offset field is too wide, whose length is 0, whose cluster numbers leave the volume
// (`cluster_count`) or overflow, or that does not end inside the bytes. At most `max_runs` runs.
Result<std::vector<DataRun>> decode_runs(std::span<const std::uint8_t> pairs, std::uint64_t first_vcn,
                                         std::uint64_t cluster_count, std::size_t max_runs = 65536);

// The parts of a non-resident attribute the scan reads.
struct NonResident {
    std::uint64_t lowest_vcn = 0;
    std::uint64_t highest_vcn = 0;
    std::uint64_t allocated_size = 0;
    std::uint64_t data_size = 0;
    std::optional<std::uint64_t> compressed_size;  // present for compressed or sparse data
    std::vector<DataRun> runs;
};

// An attribute's value where it is stored in the record, or its runs.
struct AttributeValue {
    bool resident = true;
    std::vector<std::uint8_t> bytes;  // resident value
    NonResident nonresident;
    std::uint64_t size() const { return resident ? bytes.size() : nonresident.data_size; }
};

namespace attr_type {
inline constexpr std::uint32_t STANDARD_INFORMATION = 0x10;
inline constexpr std::uint32_t ATTRIBUTE_LIST = 0x20;
inline constexpr std::uint32_t FILE_NAME = 0x30;
inline constexpr std::uint32_t DATA = 0x80;
inline constexpr std::uint32_t BITMAP = 0xB0;
inline constexpr std::uint32_t REPARSE_POINT = 0xC0;
inline constexpr std::uint32_t END = 0xFFFFFFFF;
}  // namespace attr_type

// A $FILE_NAME. A DOS-only short name (the 8.3 name Windows makes beside a long one) is kept with
// `dos` set: a path may be typed through it, but it is never shown or counted as a name of its own.
struct FileName {
    FileRef parent = 0;
    std::u16string name;
    bool dos = false;
};

// The unnamed $DATA of a record (or its first extent, the one that carries the sizes).
struct DataInfo {
    std::uint64_t logical_size = 0;
    std::uint64_t allocated_size = 0;
    std::optional<std::uint64_t> compressed_size;
};

// One entry of an $ATTRIBUTE_LIST: which record holds an attribute of the file.
struct AttributeListEntry {
    std::uint32_t type = 0;
    FileRef record = 0;
    std::uint64_t lowest_vcn = 0;
    bool named = false;
};

// What the scan keeps of one file record.
struct RecordInfo {
    std::uint16_t sequence = 0;
    bool in_use = false;
    bool is_directory = false;
    FileRef base = 0;  // 0 for a base record; else the base record this extension record belongs to
    std::optional<std::uint32_t> attributes;  // from $STANDARD_INFORMATION
    // The last write (FILETIME ticks): $STANDARD_INFORMATION's, else the first file name's copy.
    std::optional<std::uint64_t> modified;
    std::vector<FileName> names;
    std::optional<DataInfo> data;  // unnamed $DATA, first extent
    std::optional<std::uint32_t> reparse_tag;
    bool has_attribute_list = false;
    std::vector<AttributeListEntry> attribute_list;  // when resident; else see attribute_list_value
    std::optional<NonResident> attribute_list_value;
    // The runs of the unnamed $DATA and of the unnamed $BITMAP when `keep_runs` was asked for
    // (the table's own record); every extent found in this record, in order.
    std::vector<NonResident> data_extents;
    std::optional<AttributeValue> bitmap;
};

struct ParseOptions {
    std::uint64_t cluster_count = 0;  // run lists must stay inside the volume
    bool keep_runs = false;           // keep $DATA's runs and $BITMAP (for $MFT and $UpCase)
    bool file_names = true;           // spell out the names of a file's base record, not only parents
                                      // (a file's DOS names are then left out: they add nothing)
};

// Whether a record sits where the table says: NTFS 3.1 records (an update sequence at 0x30 or later)
// hold their own number's low 32 bits at 0x2C, which must be `number`'s. Older records hold none,
// and a record not in use is not looked at (mkntfs leaves the reserved records 16 to 23 at 0).
Result<void> check_record_number(std::span<const std::uint8_t> record, std::uint64_t number);

// Parses a file record whose fixups have been applied. A record that is not in use parses to
// `in_use` false with nothing else read. Fails on a record whose header or attributes do not fit
// the record (attribute lengths of 0 or past the end, names past their attribute, a second
// unnamed $DATA start, more than a bounded number of attributes).
Result<RecordInfo> parse_record(std::span<const std::uint8_t> record, const ParseOptions& options);

// The entries of an $ATTRIBUTE_LIST value; fails on an entry whose length does not fit.
Result<std::vector<AttributeListEntry>> parse_attribute_list(std::span<const std::uint8_t> value);

}  // namespace vesk::ntfs

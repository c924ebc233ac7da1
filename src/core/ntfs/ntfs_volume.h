#pragma once
// Reading an NTFS volume's master file table through a ByteSource: the table's own runs and
// bitmap from record 0, records by number, and non-resident attribute values.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "core/ntfs/byte_source.h"
#include "core/ntfs/ntfs_format.h"
#include "core/result.h"

namespace vesk::ntfs {

// Where every record of the table is, and which of them are in use.
struct MftLayout {
    VolumeGeometry geometry;
    std::vector<DataRun> runs;  // the table's clusters in order; no holes, no cluster twice
    // The records the table holds and its bitmap covers: a record past the bitmap is never in use.
    std::uint64_t record_count = 0;
    std::vector<std::uint8_t> bitmap;  // bit n set: record n is in use

    bool in_use(std::uint64_t record) const {
        return record / 8 < bitmap.size() && ((bitmap[record / 8] >> (record % 8)) & 1) != 0;
    }
    // The first record in use in [from, end), or `end`: free stretches are passed 64 records at a time.
    std::uint64_t next_in_use(std::uint64_t from, std::uint64_t end) const;
};

// The largest $MFT bitmap and attribute list read, and the most extension records of $MFT followed.
inline constexpr std::uint64_t MAX_BITMAP_BYTES = std::uint64_t{1} << 30;
inline constexpr std::uint64_t MAX_ATTRIBUTE_LIST_BYTES = std::uint64_t{1} << 20;
inline constexpr std::size_t MAX_MFT_EXTENSIONS = 256;
inline constexpr std::size_t MAX_MFT_RUNS = 1 << 20;

// Reads the boot sector, record 0 (with its extension records, if it has an attribute list) and the
// table's bitmap. The volume must hold the last sector its boot sector claims, so every size read
// later is bounded by bytes the source has; the table's runs must start at the boot sector's cluster
// and map no cluster twice.
Result<MftLayout> read_mft_layout(ByteSource& volume);

// Reads records [first, first + count) of the table into `out` (count × record size bytes), in as
// few reads as the table's runs allow. The fixups are not applied.
Result<void> read_records(ByteSource& volume, const MftLayout& mft, std::uint64_t first, std::uint64_t count,
                          std::span<std::uint8_t> out);

// Reads one record, applies its fixups and checks that it holds its own number.
Result<std::vector<std::uint8_t>> read_record(ByteSource& volume, const MftLayout& mft, std::uint64_t record);

// The value of a non-resident attribute (its first `data_size` bytes, holes read as zeros); fails
// when it is larger than `max_bytes`.
Result<std::vector<std::uint8_t>> read_nonresident(ByteSource& volume, const VolumeGeometry& geometry,
                                                   const NonResident& attribute, std::uint64_t max_bytes);

// A volume image in a file (or a device file), read with the standard library's streams.
class ImageFileSource final : public ByteSource {
public:
    explicit ImageFileSource(const std::filesystem::path& path);
    bool is_open() const { return file_.is_open(); }
    Result<void> read_at(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    std::ifstream file_;
};

}  // namespace vesk::ntfs

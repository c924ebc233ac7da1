#pragma once
// One snapshot file of the history, byte by byte (little-endian throughout; docs/history.md):
//
//   header   (64 bytes) "VESKHIST", u32 version, u32 unit size (1: bytes, 2: UTF-16), i64 scanned_at,
//            u64 folder count, u64 payload length, u64 payload checksum, u64 zero, u64 checksum of
//            the header's first 56 bytes
//   payload  varint root length, the root's units; then per folder, parents before children: varint
//            (index − parent) [0 for the root only], varint name length, the name's units, varint
//            size, varint file count
//
// The payload is written and read in pieces of HISTORY_PIECE bytes, its checksum chained over them,
// so neither side holds more than a piece and one record of it.
//
// Everything read from a file is untrusted. Before anything is read past the header, the header's
// lengths are held against the file's size and against what its folder count can take; a name, the
// root and every count are bounded before they are read, and nothing is allocated from a length the
// file claims but from bytes actually read. Anything that does not add up makes the file count as
// absent.

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/history/snapshot.h"
#include "core/result.h"

namespace vesk {

inline constexpr char HISTORY_MAGIC[8] = {'V', 'E', 'S', 'K', 'H', 'I', 'S', 'T'};
inline constexpr std::uint32_t HISTORY_VERSION = 2;
inline constexpr std::size_t HISTORY_HEADER_SIZE = 64;
inline constexpr std::size_t HISTORY_PIECE = 64 * 1024;

// The longest folder name and root a snapshot holds, in units.
inline constexpr std::uint64_t MAX_NAME_UNITS = 0xFFFF;
inline constexpr std::uint64_t MAX_ROOT_UNITS = 1 << 20;
// The largest snapshot file: a larger scan is not recorded, a larger file not read.
inline constexpr std::uint64_t MAX_SNAPSHOT_FILE_BYTES = 256ull << 20;

// What a snapshot file's header says.
struct SnapshotHeader {
    std::int64_t scanned_at = 0;
    std::uint64_t folder_count = 0;
    std::uint64_t payload_length = 0;
    std::uint64_t payload_checksum = 0;
};

// A 64-bit checksum of the bytes (not cryptographic: it finds damage, not tampering).
std::uint64_t history_checksum(std::string_view bytes, std::uint64_t seed = 0);

// The header of a file whose first HISTORY_HEADER_SIZE bytes are `head` and whose whole size is
// `file_size`; none when the file is not one this program can read: a wrong magic, another version,
// other units, a bad checksum, or lengths that do not fit the file or the folder count.
std::optional<SnapshotHeader> decode_snapshot_header(std::string_view head, std::uint64_t file_size);

// Receives a stored snapshot's parts in file order while it is read. Whether they were sound is
// known only at the end: read_snapshot's answer says.
class SnapshotVisitor {
public:
    virtual ~SnapshotVisitor() = default;
    // The snapshot's root and its folder count (as the header claims), before any folder; false
    // stops the reading.
    virtual bool begin(PlatformPathView root, std::uint64_t folder_count) = 0;
    // Folder `index` (0, 1, 2, … in turn) below `parent` (< index, 0 for the root).
    virtual void folder(std::uint64_t index, std::uint64_t parent, PlatformPathView name, std::uint64_t size,
                        std::uint64_t file_count) = 0;
};

// Reads the snapshot file that `in` holds from its start (`file_size` bytes), handing its parts to
// `visitor` as they come. Its header when everything held (bounds, structure, checksums, nothing left
// over), else none.
std::optional<SnapshotHeader> read_snapshot(std::istream& in, std::uint64_t file_size,
                                            SnapshotVisitor& visitor);

// Writes `source` as a snapshot file at the start of `out`, which must be able to seek back to its
// start for the header. Fails, saying why, when the snapshot is larger than a file may be, a name
// or the root too long, a parent link broken, or the stream fails.
Result<void> write_snapshot(std::ostream& out, const SnapshotSource& source);

// The same in memory: the file's bytes (empty when it cannot be written), and the snapshot a file's
// bytes hold (none when it is not sound).
std::string encode_snapshot(const SnapshotSource& source);
std::optional<Snapshot> decode_snapshot(std::string_view file);

}  // namespace vesk

#pragma once
// The history file of one root, byte by byte (little-endian throughout; docs/history.md):
//
//   header   "VESKHIST", u32 version, u32 unit size (1: bytes, 2: UTF-16), u32 snapshot count (at most
//            MAX_SNAPSHOTS), u32 zero, u64 checksum of the header's first 24 bytes and the index
//   index    per snapshot, newest first: u64 offset, u64 length, i64 scanned_at, u64 checksum of the block
//   blocks   per snapshot: i64 scanned_at, varint root length, root units, varint folder count,
//            varint names length, per folder four varints (index − parent, name length, size, file
//            count), then the names' units
//
// Everything read from a file is untrusted: every length and offset is checked against what is
// there, and anything that does not add up makes the file (or the one block) count as absent.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/history/snapshot.h"

namespace vesk {

inline constexpr char HISTORY_MAGIC[8] = {'V', 'E', 'S', 'K', 'H', 'I', 'S', 'T'};
inline constexpr std::uint32_t HISTORY_VERSION = 1;
inline constexpr std::uint32_t MAX_SNAPSHOTS = 8;  // per root
inline constexpr std::size_t HISTORY_HEADER_SIZE = 32;
inline constexpr std::size_t HISTORY_INDEX_ENTRY_SIZE = 32;

// Where one snapshot's block lies in the file.
struct BlockEntry {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::int64_t scanned_at = 0;
    std::uint64_t checksum = 0;
};

// A 64-bit checksum of the bytes (not cryptographic: it finds damage, not tampering).
std::uint64_t history_checksum(std::string_view bytes, std::uint64_t seed = 0);

// The header and index for these blocks, newest first (at most MAX_SNAPSHOTS).
std::string encode_history_header(std::span<const BlockEntry> blocks);

// The index of a file whose first bytes are `head` (at least the header and index; more is ignored)
// and whose whole size is `file_size`; none when the file is not one this program can read: a wrong
// magic, a later version, other units, a bad checksum, or a block outside the file.
std::optional<std::vector<BlockEntry>> decode_history_header(std::string_view head, std::uint64_t file_size);

// The bytes of one snapshot's block.
std::string encode_snapshot(const Snapshot& snapshot);

// The snapshot in a block, or none when the block is damaged (its checksum is checked by the caller
// against the index; this checks its structure).
std::optional<Snapshot> decode_snapshot(std::string_view block);

}  // namespace vesk

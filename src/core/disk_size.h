#pragma once
// What a file counts for and which folders a scan enters, from the attributes Windows reports for a
// listed entry and NTFS keeps in its table (the same bits): the rules every source of a tree follows,
// so a listing and the volume's table give the same sizes.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vesk {

namespace attr {
inline constexpr std::uint32_t DIRECTORY = 0x10;
inline constexpr std::uint32_t SPARSE_FILE = 0x200;
inline constexpr std::uint32_t REPARSE_POINT = 0x400;
inline constexpr std::uint32_t COMPRESSED = 0x800;
inline constexpr std::uint32_t OFFLINE = 0x1000;
inline constexpr std::uint32_t RECALL_ON_OPEN = 0x40000;
inline constexpr std::uint32_t RECALL_ON_DATA_ACCESS = 0x400000;
// Files whose data is not on this disk: offline, or cloud placeholders.
inline constexpr std::uint32_t NOT_LOCAL = OFFLINE | RECALL_ON_OPEN | RECALL_ON_DATA_ACCESS;
}  // namespace attr

// Whether a file's size is its compressed (allocated) size rather than its rounded logical size: a
// compressed or sparse file with data on this disk that is not itself a reparse point.
bool needs_compressed_size(std::uint32_t attributes, std::uint64_t logical_size);

// The logical size rounded up to whole clusters (a cluster of 0 counts as 1); the logical size itself
// when rounding would overflow.
std::uint64_t round_to_clusters(std::uint64_t logical_size, std::uint32_t cluster_size);

// The bytes a file occupies: 0 for offline files and cloud placeholders and for empty files; the
// compressed size when there is one (see needs_compressed_size); else the rounded logical size.
std::uint64_t on_disk_size(std::uint32_t attributes, std::uint64_t logical_size, std::uint32_t cluster_size,
                           std::optional<std::uint64_t> compressed_size);

// Whether the scan enters a listed directory: not a reparse point and not a skipped folder name
// (is_skipped_folder_name).
bool should_descend(std::uint32_t attributes, std::string_view name);

}  // namespace vesk

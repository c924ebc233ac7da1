#pragma once
// What a listing counts: the on-disk size of a file from its attributes, which folders are entered,
// and what the failure codes of a listing mean. Pure code, fed with the attributes and codes the
// system reports (or fabricated ones in tests).

#include <cstdint>
#include <optional>
#include <string_view>

namespace vesk::fs {

inline constexpr std::uint32_t DEFAULT_CLUSTER_SIZE = 4096;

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

namespace win_error {
inline constexpr std::uint32_t FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t PATH_NOT_FOUND = 3;
inline constexpr std::uint32_t ACCESS_DENIED = 5;
inline constexpr std::uint32_t NO_MORE_FILES = 18;
}  // namespace win_error

// Whether the size of this file must be asked of the system: a compressed or sparse file with data
// on this disk that is not itself a reparse point.
bool needs_compressed_size(std::uint32_t attributes, std::uint64_t logical_size);

// The result of GetCompressedFileSizeW: usable unless the low part is 0xFFFFFFFF with an error.
std::optional<std::uint64_t> compressed_size_from(std::uint32_t low, std::uint32_t high, std::uint32_t error);

// The logical size rounded up to whole clusters (a cluster of 0 counts as 1); the logical size itself
// when rounding would overflow.
std::uint64_t round_to_clusters(std::uint64_t logical_size, std::uint32_t cluster_size);

// The bytes a file occupies: 0 for offline files and cloud placeholders and for empty files; the
// compressed size when there is one (see needs_compressed_size); else the rounded logical size.
std::uint64_t on_disk_size(std::uint32_t attributes, std::uint64_t logical_size, std::uint32_t cluster_size,
                           std::optional<std::uint64_t> compressed_size);

// The cluster size from GetDiskFreeSpaceW's sectors per cluster and bytes per sector: their product
// when the call succeeded and it lies in 1..2^32-1, else DEFAULT_CLUSTER_SIZE.
std::uint32_t cluster_size_from(bool succeeded, std::uint32_t sectors_per_cluster,
                                std::uint32_t bytes_per_sector);

// Whether the scan enters a listed directory: not a reparse point and not a skipped folder name
// (is_skipped_folder_name).
bool should_descend(std::uint32_t attributes, std::string_view name);

// What a failed FindFirstFileExW means.
enum class OpenFailure { EmptyListing, Failed };
// `folder_exists` is asked only for ERROR_PATH_NOT_FOUND, where a folder that is gone lists as empty.
template <class ExistsQuery>
OpenFailure classify_open_failure(std::uint32_t code, ExistsQuery&& folder_exists) {
    if (code == win_error::FILE_NOT_FOUND || code == win_error::NO_MORE_FILES)
        return OpenFailure::EmptyListing;
    if (code == win_error::PATH_NOT_FOUND && !folder_exists()) return OpenFailure::EmptyListing;
    return OpenFailure::Failed;
}

// Whether a failed FindNextFileW ended the listing normally (otherwise the listing failed).
inline bool listing_complete(std::uint32_t code) {
    return code == win_error::NO_MORE_FILES;
}

}  // namespace vesk::fs

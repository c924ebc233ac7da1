/*
 * Decides from attribute bits and sizes alone what a file counts for and whether a directory is
 * entered.
 */
#include "core/disk_size.h"

#include "core/file_system.h"

namespace vesk {

bool needs_compressed_size(std::uint32_t attributes, std::uint64_t logical_size) {
    return (attributes & attr::NOT_LOCAL) == 0 && logical_size != 0 &&
           (attributes & attr::REPARSE_POINT) == 0 &&
           (attributes & (attr::COMPRESSED | attr::SPARSE_FILE)) != 0;
}

std::uint64_t round_to_clusters(std::uint64_t logical_size, std::uint32_t cluster_size) {
    const std::uint64_t cluster = cluster_size == 0 ? 1 : cluster_size;
    // Tested before the addition, which could otherwise wrap round to a tiny size.
    if (logical_size > UINT64_MAX - (cluster - 1)) return logical_size;
    // With 4096-byte clusters, 1 becomes 4096, 4096 stays and 4097 becomes 8192.
    return (logical_size + cluster - 1) / cluster * cluster;
}

std::uint64_t on_disk_size(std::uint32_t attributes, std::uint64_t logical_size, std::uint32_t cluster_size,
                           std::optional<std::uint64_t> compressed_size) {
    if ((attributes & attr::NOT_LOCAL) != 0 || logical_size == 0) return 0;
    // A compressed size passed for an ordinary file is ignored, and a compressed file without one
    // falls through to rounding.
    if (compressed_size && needs_compressed_size(attributes, logical_size)) return *compressed_size;
    return round_to_clusters(logical_size, cluster_size);
}

bool should_descend(std::uint32_t attributes, std::string_view name) {
    return (attributes & attr::REPARSE_POINT) == 0 && !is_skipped_folder_name(name);
}

}  // namespace vesk

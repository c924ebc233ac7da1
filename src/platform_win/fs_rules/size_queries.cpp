/*
 * Turns raw answers to size queries into usable numbers, with no result or a default standing in
 * for a failure.
 */
#include "platform_win/fs_rules/size_queries.h"

namespace vesk::fs {

std::optional<std::uint64_t> compressed_size_from(std::uint32_t low, std::uint32_t high,
                                                  std::uint32_t error) {
    // Without an error, 0xFFFFFFFF is a real low half.
    if (low == 0xFFFFFFFFu && error != 0) return std::nullopt;
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

std::uint32_t cluster_size_from(bool succeeded, std::uint32_t sectors_per_cluster,
                                std::uint32_t bytes_per_sector) {
    // Multiplied in 64 bits: 65536 times 65536 would wrap to 0 in 32.
    const std::uint64_t product = std::uint64_t{sectors_per_cluster} * bytes_per_sector;
    if (!succeeded || product == 0 || product > 0xFFFFFFFFu) return DEFAULT_CLUSTER_SIZE;
    return static_cast<std::uint32_t>(product);
}

}  // namespace vesk::fs

#pragma once
// What the system's answers to the size queries of a listing mean: the compressed size of a file and
// the cluster size of its volume. Pure code, fed with the values the calls return (or fabricated
// ones in tests); the rule they feed is on_disk_size.

#include <cstdint>
#include <optional>

namespace vesk::fs {

inline constexpr std::uint32_t DEFAULT_CLUSTER_SIZE = 4096;

// The result of GetCompressedFileSizeW: usable unless the low part is 0xFFFFFFFF with an error.
std::optional<std::uint64_t> compressed_size_from(std::uint32_t low, std::uint32_t high, std::uint32_t error);

// The cluster size from GetDiskFreeSpaceW's sectors per cluster and bytes per sector: their product
// when the call succeeded and it lies in 1..2^32-1, else DEFAULT_CLUSTER_SIZE.
std::uint32_t cluster_size_from(bool succeeded, std::uint32_t sectors_per_cluster,
                                std::uint32_t bytes_per_sector);

}  // namespace vesk::fs

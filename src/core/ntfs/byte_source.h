#pragma once
// The raw volume as the NTFS reader sees it: bytes read at an offset, from a device or an image file.

#include <cstdint>
#include <span>

#include "core/result.h"

namespace vesk::ntfs {

// Implementations read exactly `out.size()` bytes at `offset`, or fail; a short read is a failure.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual Result<void> read_at(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
    // Whether read_at may be called from several threads at once (positioned reads of a file or a
    // device). The scan then reads and parses the table on several threads; otherwise on one.
    virtual bool concurrent_reads() const { return false; }
};

}  // namespace vesk::ntfs

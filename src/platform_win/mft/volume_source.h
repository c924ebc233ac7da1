#pragma once
// A raw volume ("\\.\N:") read through its handle, as the NTFS reader reads bytes.

#include <cstdint>
#include <memory>
#include <span>

#include "core/ntfs/byte_source.h"
#include "platform_win/fs_win/handles.h"
#include "platform_win/mft_rules/mft_scan.h"

namespace vesk::mft {

class VolumeSource : public ntfs::ByteSource {
public:
    // Reads `volume`, opened for reading, in whole units of `alignment` bytes (read_alignment).
    VolumeSource(fs::unique_file volume, std::uint32_t alignment);

    // Positional reads: a volume handle takes whole sectors only, so an unaligned range is read
    // through a buffer of the sectors around it.
    Result<void> read_at(std::uint64_t offset, std::span<std::uint8_t> out) override;
    // Safe from several threads, but the source does not offer concurrent_reads(), so the table is
    // read on one: under Wine eight threads sharing the handle read a 1,000,000-file volume in 1.5 s
    // against 0.9 s on one, and Windows serializes the reads of a synchronous handle anyway.

private:
    // Fills `out` from `offset`; content with `needed` bytes when the volume ends before `out` is full.
    Result<void> read_span(std::uint64_t offset, std::span<std::uint8_t> out, std::size_t needed) const;

    fs::unique_file volume_;
    std::uint32_t alignment_;
};

// `device` opened for reading with every other process still reading and writing it, as a mounted
// volume must be.
Result<std::unique_ptr<ntfs::ByteSource>, VolumeOpenError> open_volume_source(const fs::WidePath& device,
                                                                              std::uint32_t alignment);

}  // namespace vesk::mft

/*
 * Decides from facts gathered beforehand whether a volume's file table may be read, and computes
 * the reads that raw access needs. The refusal checks go from drive kind to file system to root
 * folder, and the first that fails supplies the text. read_alignment yields a nonzero power of
 * two, a fit alignment for aligned_read. No state is kept.
 */
#include "platform_win/mft_rules/volume_facts.h"

#include <limits>

#include "core/ntfs/ntfs_format.h"

namespace vesk::mft {
namespace {

// The name compared as Windows compares file-system names, ignoring ASCII case.
bool is_ntfs(fs::WidePathView name) {
    constexpr char16_t kNtfs[] = u"NTFS";
    if (name.size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        const char16_t c = static_cast<char16_t>(name[i]);
        if ((c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c) != kNtfs[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> table_refusal(const VolumeFacts& facts, const std::string& drive_text) {
    if (facts.kind == DriveKind::Remote) return drive_text + " is a network drive";
    if (facts.kind != DriveKind::Fixed && facts.kind != DriveKind::Removable)
        return drive_text + " is not a local disk";
    if (!is_ntfs(facts.file_system)) {
        const std::string shown = fs::wide_to_text(facts.file_system);
        return drive_text + " is not an NTFS volume" +
               (shown.empty() ? std::string() : " (it is " + shown + ")");
    }
    // The file index of a folder on NTFS is its reference: the record with its sequence number.
    if (ntfs::record_of(facts.root_file_index) != ntfs::ROOT_RECORD)
        return drive_text + " is not the root of its volume";
    return std::nullopt;
}

std::uint32_t read_alignment(std::uint32_t bytes_per_sector) {
    // A power of two has one set bit, so masking with the value below it gives 0. 520 & 519 is
    // 512, so 520 falls back to 4096.
    const bool power_of_two = bytes_per_sector != 0 && (bytes_per_sector & (bytes_per_sector - 1)) == 0;
    return power_of_two && bytes_per_sector >= 512 && bytes_per_sector <= 65536 ? bytes_per_sector : 4096;
}

std::optional<AlignedRead> aligned_read(std::uint64_t offset, std::uint64_t size, std::uint32_t alignment) {
    if (alignment == 0) return std::nullopt;
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    // Compared by subtraction because offset + size could wrap before a check on the sum.
    if (size > top - offset) return std::nullopt;
    // Offset 1000, size 100, alignment 512: start 512, end 1100, tail 436, so 1024 bytes are read
    // and the first 488 skipped.
    const std::uint64_t start = offset - offset % alignment;
    const std::uint64_t end = offset + size;
    const std::uint64_t tail = end % alignment == 0 ? 0 : alignment - end % alignment;
    if (tail > top - end) return std::nullopt;
    return AlignedRead{start, end + tail - start, offset - start};
}

}  // namespace vesk::mft

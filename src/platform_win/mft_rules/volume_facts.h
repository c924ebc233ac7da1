#pragma once
// What decides whether a volume's master file table is read for a scan, from facts the Windows side
// asks of the system. Pure code without <windows.h>.

#include <cstdint>
#include <optional>
#include <string>

#include "platform_win/fs_rules/path_forms.h"

namespace vesk::mft {

enum class DriveKind : std::uint8_t { Fixed, Removable, Remote, Other };

struct VolumeFacts {
    fs::WidePath file_system;  // as GetVolumeInformationW names it: "NTFS", "FAT32", "ReFS", ...
    DriveKind kind = DriveKind::Other;
    std::uint64_t root_file_index = 0;  // the file index of the drive's root folder
};

// Why the table of the volume at drive `drive_text` ("N:") is not to be read, or nothing when it is:
// it must be NTFS on a local (fixed or removable) drive whose root folder is the volume's root
// record. A network drive answers through another machine; a drive made with subst names a folder
// deeper in its volume, whose table still begins at the volume's root.
std::optional<std::string> table_refusal(const VolumeFacts& facts, const std::string& drive_text);

// The sector size reads of a raw volume are aligned to: the volume's own when it is a power of two
// from 512 to 64 KiB, else 4096, a multiple of every common sector size.
std::uint32_t read_alignment(std::uint32_t bytes_per_sector);

// The whole sectors a raw volume is read in to fill [offset, offset + size): the aligned start,
// its length and where the requested bytes begin in it. Nothing when the range overflows.
struct AlignedRead {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::uint64_t skip = 0;
};
std::optional<AlignedRead> aligned_read(std::uint64_t offset, std::uint64_t size, std::uint32_t alignment);

}  // namespace vesk::mft

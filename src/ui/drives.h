#pragma once
// The drives the welcome screen offers, as the system described them, and their texts. The queries
// themselves are the Windows side's; they can take seconds on a network drive, so they run off the
// window's thread and their answers come back one by one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/native_path.h"

namespace vesk::ui {

enum class DriveKind : std::uint8_t { Fixed, Removable, Network, Optical, RamDisk, Other };

struct DriveInfo {
    PlatformPath root;  // "C:\"
    DriveKind kind = DriveKind::Fixed;
    std::string label;  // the volume's label, empty when it has none
    std::uint64_t total = 0;
    std::uint64_t free = 0;  // available to this user
    friend bool operator==(const DriveInfo&, const DriveInfo&) = default;
};

// What the system knows of the drives. Called on a worker thread.
class DriveQueries {
public:
    virtual ~DriveQueries() = default;
    // The root of every drive letter in use, in letter order.
    virtual std::vector<PlatformPath> drive_roots() const = 0;
    // The drive at `root` when it is ready (a card reader without a card is not); none otherwise.
    virtual std::optional<DriveInfo> query_drive(const PlatformPath& root) const = 0;
    // The space of the volume that holds `folder`: its `total` and `free`; none when it can't be read.
    virtual std::optional<DriveInfo> volume_space(const PlatformPath& folder) const = 0;
    // Whether `folder` is an existing folder (a missing recent folder is shown disabled).
    virtual bool folder_exists(const PlatformPath& folder) const = 0;
};

// "Windows (C:)", or "Local Disk (C:)" / "Removable Disk (E:)" / "Network Drive (Z:)" without a label.
std::string drive_title(const DriveInfo& drive);

// "120 GB free of 500 GB".
std::string drive_space_text(const DriveInfo& drive);

// The used share of the drive, 0 to 1 (0 for a drive of no size).
double drive_used_fraction(const DriveInfo& drive) noexcept;

// The status line's note on the scanned folder's volume: " · 120 GB free on C:", or " · 120 GB free"
// when the folder is no drive's (a UNC share).
std::string free_space_suffix(const DriveInfo& space, const PlatformPath& scanned_root);

// Puts `drive` into `drives` at its place in letter order, replacing an earlier answer for its root.
void merge_drive(std::vector<DriveInfo>& drives, DriveInfo drive);

}  // namespace vesk::ui

#pragma once
// The rules that name the system drive, on texts already read from the system. The lookups themselves
// (the SystemDrive variable, the Windows directory) are done by the Windows side.

#include <optional>
#include <string>

#include "core/native_path.h"

namespace vesk::ui {

inline constexpr char SYSTEM_DRIVE_FALLBACK_LABEL[] = "System Drive";

// The root of the system drive from the SystemDrive variable (absent when unset) and the Windows
// directory (absent when it could not be read): "C:" becomes "C:\"; a Windows directory gives its drive;
// "C:\" when neither names one.
PlatformPath system_drive_root_from(const std::optional<PlatformPath>& system_drive,
                                    const std::optional<PlatformPath>& windows_directory);

// The label of the system-drive button: "Local Disk (D:)" for a drive root, otherwise the root without
// its trailing separators, or "System Drive" when nothing is left.
std::string label_for_drive_root(PlatformPathView root);

}  // namespace vesk::ui

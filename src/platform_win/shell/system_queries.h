#pragma once
// What the program asks the system: the system drive and whether apps should be dark. Every lookup falls
// back to a sensible answer; none fails visibly.

#include <string>

#include "core/native_path.h"
#include "ui/system_drive.h"  // label_for_drive_root

namespace vesk::shell {

// The root of the system drive ("C:\" style) from SystemDrive, else from the Windows directory, else "C:\".
PlatformPath system_drive_root();

// True when the user's app theme is dark: AppsUseLightTheme is a DWORD 0. Anything else, a missing value
// included, means light.
bool query_dark_mode() noexcept;

}  // namespace vesk::shell

#pragma once
// The root of a scan as vesk-cli on a POSIX system keys its history: the folder's own path.

#include <optional>

#include "core/native_path.h"

namespace vesk::cli {

// The path absolute and canonical: relative to the current folder made absolute, "." and ".."
// resolved and every symbolic link on the way followed, so that "." in two folders names two roots
// and every spelling of one folder names that folder. None when the system cannot say (the folder
// is gone, or a part of the way cannot be looked at).
std::optional<PlatformPath> posix_history_root(const PlatformPath& scanned);

}  // namespace vesk::cli

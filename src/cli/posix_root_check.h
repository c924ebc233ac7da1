#pragma once
// Whether a path given to vesk-cli on a POSIX system is a folder that can be scanned.

#include "core/native_path.h"
#include "core/result.h"

namespace vesk::cli {

// Succeeds for a folder (a link to one included); else the error is "no such folder: PATH",
// "not a folder: PATH" or the system's text for why it cannot be looked at.
Result<void> posix_root_problem(const PlatformPath& path);

}  // namespace vesk::cli

#pragma once
// Whether a path given to vesk-cli on a POSIX system is a folder that can be scanned.

#include <optional>
#include <string>

#include "core/platform_path.h"

namespace vesk {

// Nothing for a folder (a link to one included); else "no such folder: PATH", "not a folder: PATH"
// or the system's text for why it cannot be looked at.
std::optional<std::string> posix_root_problem(const PlatformPath& path);

}  // namespace vesk

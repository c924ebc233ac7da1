#pragma once
// The user-facing text of a failed system call on a path: the system's text for errno, a blank and
// the path in parentheses, as the Windows side words its failures.

#include <string>

#include "core/native_path.h"

namespace vesk::posix {

// "Permission denied (/srv/data)". The path is shown lossily as UTF-8.
std::string posix_error_text(const PlatformPath& path, int error);

// The system's text for an errno value alone, thread-safe; never empty.
std::string system_error_text(int error);

}  // namespace vesk::posix

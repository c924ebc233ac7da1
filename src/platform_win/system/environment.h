#pragma once
// The process environment.

#include <optional>

#include "core/native_path.h"

namespace vesk::sys {

// The value of an environment variable: nothing when it is not set (or kept changing while it was
// read), an empty path when it is set but empty.
std::optional<PlatformPath> environment_variable(const wchar_t* name);

}  // namespace vesk::sys

#pragma once
// Where the user's folders are, as the system says.

#include <optional>
#include <string_view>

#include "core/platform_path.h"

namespace vesk {

// The user's profile folder (FOLDERID_Profile), or nothing when the shell does not know it.
std::optional<PlatformPath> known_profile_folder();

// An environment variable by its ASCII name; nothing when it is not set.
std::optional<PlatformPath> environment_value(std::string_view name);

}  // namespace vesk

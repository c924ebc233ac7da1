#pragma once
// Where the user's folders are, as the system says.

#include <optional>

#include "core/native_path.h"

namespace vesk::shell {

// The user's profile folder (FOLDERID_Profile), or nothing when the shell does not know it.
std::optional<PlatformPath> known_profile_folder();

}  // namespace vesk::shell

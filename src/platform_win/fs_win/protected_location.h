#pragma once
// The locations that must never be moved to the Recycle Bin: drive roots, the system folders directly
// under a drive root, the user's profile folder and its main folders. Pure code; the profile folder is
// passed in (the Windows side reads USERPROFILE).

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// The form paths are compared in: display form, backslashes, no trailing backslash, fully
// lower-cased; nothing when no character is left.
std::optional<std::string> comparison_form(std::string_view path_text);

// Whether the path (UTF-8 text) is protected, given the text of USERPROFILE when it is set.
bool is_protected_path_text(std::string_view path_text, std::optional<std::string_view> user_profile);

}  // namespace vesk

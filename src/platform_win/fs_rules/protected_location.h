#pragma once
// The locations that must never be moved to the Recycle Bin: drive roots, the system folders directly
// under a drive root, the user's profile folder and its main folders. Pure code; the profile folder is
// passed in (the Windows side reads USERPROFILE).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::fs {

// The form paths are compared in: display form (a verbatim prefix in either slash spelling removed),
// read as Windows reads it (path_as_windows_reads), no trailing backslash, fully lower-cased; nothing
// when no character is left.
std::optional<std::string> comparison_form(std::string_view path_text);

// Every protected location spelt once, for comparing file-system objects rather than texts: the roots
// of the drives in `drive_mask` (bit 0 for A:) and the system folders on each, then the profile folder
// and its main folders when USERPROFILE is set.
std::vector<std::string> protected_locations(std::uint32_t drive_mask,
                                             std::optional<std::string_view> user_profile);

// Whether the path (UTF-8 text) is protected, given the text of USERPROFILE when it is set.
bool is_protected_path_text(std::string_view path_text, std::optional<std::string_view> user_profile);

}  // namespace vesk::fs

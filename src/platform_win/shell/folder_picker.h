#pragma once
// The system's folder picker.

#include <windows.h>

#include <optional>
#include <string_view>

#include "core/native_path.h"

namespace vesk::shell {

// The common file dialog in folder mode, owned by `owner`, titled `title` (UTF-8) and opened on `start`
// when that is an existing folder. The chosen file-system path, or nothing when the user cancels or the
// dialog cannot be shown; it never shows a message of its own.
std::optional<PlatformPath> pick_folder(HWND owner, std::string_view title,
                                        const std::optional<PlatformPath>& start);

}  // namespace vesk::shell

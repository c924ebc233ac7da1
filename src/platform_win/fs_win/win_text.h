#pragma once
// Texts and forms of the Windows side that ask the system: error messages and absolute paths.

#include <cstdint>
#include <optional>
#include <string>

#include "core/platform_path.h"

namespace vesk {

// The system's message for a code (FormatMessageW), empty when it has none.
std::string system_message_text(std::uint32_t code);

// "{system text for the code} ({display path})", for a listing that failed.
std::string path_error_text(PlatformPathView path, std::uint32_t code);

// The system's text for a code or HRESULT, or "Windows error 0x…" with the code in hexadecimal.
std::string windows_error_text(std::uint32_t code);

// The absolute display form of a path, for the shell: relative forms resolved by GetFullPathNameW;
// the display form of the input when that fails.
std::string absolute_display_path(PlatformPathView path);
// The same form with every UTF-16 unit kept, for the calls that act on the item: a name holding an
// unpaired surrogate must reach the shell as it is, not as the U+FFFD of its text, which could name
// another item.
PlatformPath absolute_display_units(PlatformPathView path);

// The value of an environment variable, or nothing when it is not set.
std::optional<PlatformPath> environment_variable(const wchar_t* name);

}  // namespace vesk

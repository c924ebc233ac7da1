#pragma once
// The system's texts for error codes, asked of FormatMessageW once, where the error happens.

#include <cstdint>
#include <string>

#include "core/native_path.h"

namespace vesk::sys {

// The system's message for a code (FormatMessageW), empty when it has none.
std::string system_message_text(std::uint32_t code);

// The system's text for a code or HRESULT, or "Windows error 0x…" with the code in hexadecimal.
std::string windows_error_text(std::uint32_t code);

// "{system text for the Win32 code} ({display path})", for a listing that failed.
std::string path_error_text(PlatformPathView path, std::uint32_t code);

}  // namespace vesk::sys

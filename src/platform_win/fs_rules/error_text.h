#pragma once
// Texts of Windows errors, composed from the system's own message text. Pure code: the system is
// asked for its text elsewhere (platform_win/system/system_error_text.h).

#include <cstdint>
#include <string>
#include <string_view>

namespace vesk::fs {

// A Win32 error code as an HRESULT: codes above 0 become 0x8007 followed by their low 16 bits;
// HRESULTs (negative as 32-bit values) and 0 are kept.
std::uint32_t hresult_from_win32(std::uint32_t code);

// A system message made fit for one line: NUL, CR and LF become blanks, white space is trimmed.
std::string clean_system_text(std::string_view text);

// "{system text} ({display path})"; "Windows reported an error" when the system has no text.
std::string compose_path_error_text(std::string_view system_text, std::string_view path_text);

// The system text, or "Windows error 0x" and the code in 8 upper-case hexadecimal digits.
std::string compose_windows_error_text(std::string_view system_text, std::uint32_t code);

}  // namespace vesk::fs

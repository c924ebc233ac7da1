#pragma once
// How vesk-cli writes a name it did not choose: every control character escaped, so that a folder
// name can neither split a line nor reach a terminal as a command.

#include <string>
#include <string_view>

namespace vesk::cli {

// C0 (U+0000..U+001F), DEL (U+007F) and C1 (U+0080..U+009F).
constexpr bool is_control_character(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

// Appends `text` (UTF-8) with each control character written as JSON escapes it (\b \f \n \r \t,
// else \u00XX in lower-case hex) and a backslash before each ASCII character of `quoted`; everything
// else is kept. Ill-formed UTF-8 becomes U+FFFD, so no stray byte (0x9B is CSI to an 8-bit terminal)
// passes through: the result is always well-formed UTF-8 without controls.
void append_escaped(std::string& out, std::string_view text, std::string_view quoted = {});

}  // namespace vesk::cli

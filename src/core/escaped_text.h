#pragma once
// A name the program did not choose, made safe to put into a sentence: nothing in it can break the
// sentence's line or turn the reading order of what follows.

#include <string>
#include <string_view>

namespace vesk {

// Whether the character is written escaped: C0 (U+0000..U+001F), DEL, C1 (U+0080..U+009F), the line
// and paragraph separators, which some viewers break lines at, and the bidirectional controls, which
// reorder the text around them (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069).
constexpr bool is_escaped_character(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
           (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// Appends the escape of one character that is_escaped_character holds (or of a surrogate): the short
// form of \b \f \n \r \t, else \u and four lower-case hex digits. JSON reads the same escapes.
void append_character_escape(std::string& out, char32_t cp);

// `text` (UTF-8) with each of those characters written as JSON escapes it (\b \f \n \r \t, else \u
// and four lower-case hex digits); everything else is kept. Ill-formed UTF-8 becomes U+FFFD.
std::string escape_controls(std::string_view text);

}  // namespace vesk

#pragma once
// How vesk-cli writes a name it did not choose. The text report, the CSV and the error lines show
// every name so that it can neither split a line, nor reach a terminal as a command, nor turn the
// text around it backwards, and so that two different names never print alike: the escaped text
// decodes to exactly one name.
//
//   \\               a backslash (so every other backslash starts an escape)
//   \b \f \n \r \t   those control characters
//   \uXXXX           any other escaped character (below), an unpaired surrogate of a UTF-16 name,
//                    or a separator inside a name (EscapedPart)
//   \xXX             a byte that is not part of well-formed UTF-8 (names on POSIX are bytes)
//
// with lower-case hex digits. Everything else is written as its UTF-8.

#include <string>
#include <string_view>

#include "core/escaped_text.h"
#include "core/native_path.h"

namespace vesk::cli {

// What a text is: a whole path (or any other text), or one name of a path. In a name, a character
// a path reads as a separator is written as \uXXXX: '/', and in a UTF-16 name (a Windows name, which
// may not hold one but can when it was made elsewhere) also '\'. So a folder named "a\b" and a
// folder "b" in a folder "a" print apart.
enum class EscapedPart { Path, Name };

// Appends `text` (bytes, as UTF-8 where they are well-formed) escaped as described above.
void append_escaped(std::string& out, std::string_view text, EscapedPart part = EscapedPart::Path);

// Appends the UTF-16 `units` escaped as described above, an unpaired surrogate as \uXXXX.
void append_escaped_utf16(std::string& out, std::u16string_view units, EscapedPart part = EscapedPart::Path);

// Appends a path in its own units: bytes on POSIX, UTF-16 on Windows.
void append_escaped_path(std::string& out, PlatformPathView path);

// Appends one name of a path in its own units (EscapedPart::Name).
void append_escaped_name(std::string& out, PlatformPathView name);

// The same, as a new string.
std::string escaped(std::string_view text);
std::string escaped_path(PlatformPathView path);

}  // namespace vesk::cli

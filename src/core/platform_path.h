#pragma once
// A platform path: the native code units of a file-system path, kept losslessly.
// UTF-16 units (wchar_t) on Windows, bytes elsewhere.

#include <string>
#include <string_view>

#include "core/unicode.h"

namespace vesk {

#ifdef _WIN32
using PathChar = wchar_t;
#else
using PathChar = char;
#endif
using PlatformPath = std::basic_string<PathChar>;
using PlatformPathView = std::basic_string_view<PathChar>;

// The path as UTF-8 text for showing and comparing: unpaired surrogates (Windows) or ill-formed
// bytes (elsewhere) become U+FFFD.
inline std::string path_to_text(PlatformPathView path) {
#ifdef _WIN32
    return utf16_to_utf8(path);
#else
    return sanitize_utf8(path);
#endif
}

// A path from UTF-8 text.
inline PlatformPath path_from_text(std::string_view text) {
#ifdef _WIN32
    return utf8_to_utf16<wchar_t>(text);
#else
    return PlatformPath(text);
#endif
}

}  // namespace vesk

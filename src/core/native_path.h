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

// Turns the path of a folder into the path of the entry `name` inside it, as a file system lists
// that entry. A plain function, so that a tree can keep it after the file system is gone.
using JoinRule = void (*)(PlatformPath& folder, PlatformPathView name);

// The POSIX rule: a "/" between the two unless the folder's path already ends in one.
inline void join_with_slash(PlatformPath& folder, PlatformPathView name) {
    if (folder.empty() || folder.back() != PathChar('/')) folder.push_back(PathChar('/'));
    folder.append(name);
}

}  // namespace vesk

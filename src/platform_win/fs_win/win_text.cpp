/*
 * Resolves paths through Windows calls that report the length they need. Each function tries a
 * buffer of ordinary size, grows it once when told to, and checks the second answer as well.
 */
#include "platform_win/fs_win/win_text.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform_win/fs_rules/path_forms.h"

namespace vesk::fs {
namespace {

// from_extended_path with every "/" turned into "\", on units.
PlatformPath display_units(PlatformPathView path) {
    PlatformPath display = from_extended_path(path);
    std::replace(display.begin(), display.end(), L'/', L'\\');
    return display;
}

}  // namespace

PlatformPath absolute_display_units(PlatformPathView path) {
    const PlatformPath display = display_units(path);
    // The converted text serves this test only; what is returned are the original units.
    if (display.empty() || is_absolute_display_text(wide_to_text(display)) || display.starts_with(L"\\\\?\\"))
        return display;
    std::vector<wchar_t> buffer(512);
    DWORD length =
        GetFullPathNameW(display.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    // A short buffer yields the required size including the terminator, success the length without
    // it: 600 here means resize to 600, then expect 599.
    if (length >= buffer.size()) {
        buffer.resize(length);
        length = GetFullPathNameW(display.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    }
    if (length == 0 || length >= buffer.size()) return display;
    return display_units(PlatformPathView(buffer.data(), length));
}

PlatformPath current_directory() {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    }
    // Another thread may change to a longer folder between the two calls, so the second can fall
    // short too.
    if (length == 0 || length >= buffer.size()) return {};
    return PlatformPath(buffer.data(), length);
}

}  // namespace vesk::fs

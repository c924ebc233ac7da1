#include "platform_win/fs_win/win_text.h"

#include <algorithm>
#include <vector>

#include "platform_win/fs_win/error_text.h"
#include "platform_win/fs_win/handles.h"
#include "platform_win/fs_win/path_forms.h"

namespace vesk {

std::string system_message_text(std::uint32_t code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const unique_local_text owned(buffer);
    if (length == 0 || !buffer) return {};
    return wide_to_text(WidePathView(buffer, length));
}

std::string path_error_text(PlatformPathView path, std::uint32_t code) {
    return compose_path_error_text(system_message_text(hresult_from_win32(code)), wide_to_text(path));
}

std::string windows_error_text(std::uint32_t code) {
    return compose_windows_error_text(system_message_text(code), code);
}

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
    if (display.empty() || is_absolute_display_text(wide_to_text(display)) || display.starts_with(L"\\\\?\\"))
        return display;
    std::vector<wchar_t> buffer(512);
    DWORD length = GetFullPathNameW(display.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length >= buffer.size()) {
        buffer.resize(length);
        length = GetFullPathNameW(display.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    }
    if (length == 0 || length >= buffer.size()) return display;
    return display_units(PlatformPathView(buffer.data(), length));
}

std::string absolute_display_path(PlatformPathView path) { return wide_to_text(absolute_display_units(path)); }

std::optional<PlatformPath> environment_variable(const wchar_t* name) {
    std::vector<wchar_t> buffer(256);
    for (int attempt = 0; attempt < 3; ++attempt) {
        SetLastError(0);
        const DWORD length = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return PlatformPath();
        }
        if (length < buffer.size()) return PlatformPath(buffer.data(), length);
        buffer.resize(length);  // the variable may grow between the two calls; try again
    }
    return std::nullopt;
}

}  // namespace vesk

#include "platform_win/shell/system_queries.h"

#include <windows.h>

#include <optional>

namespace vesk {

namespace {

// The variable's value, or nothing when it is unset (or cannot be read).
std::optional<PlatformPath> environment_variable(const wchar_t* name) {
    std::wstring value(64, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        SetLastError(ERROR_SUCCESS);
        const DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return PlatformPath{};
        }
        if (n < value.size()) {
            value.resize(n);
            return value;
        }
        value.assign(n, L'\0');  // n counts the terminator when the buffer was too small
    }
    return std::nullopt;  // the value kept growing between calls
}

std::optional<PlatformPath> windows_directory() {
    wchar_t buffer[260];
    const UINT n = GetWindowsDirectoryW(buffer, 260);
    if (n < 1 || n > 259) return std::nullopt;
    return PlatformPath(buffer, n);
}

}  // namespace

PlatformPath system_drive_root() {
    return system_drive_root_from(environment_variable(L"SystemDrive"), windows_directory());
}

bool query_dark_mode() noexcept {
    DWORD value = 1;
    DWORD size = sizeof value;
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    return status == ERROR_SUCCESS && value == 0;
}

}  // namespace vesk

/*
 * Answers two questions about the system, its drive and its theme, and turns failed lookups into
 * fallbacks instead of errors.
 */
#include "platform_win/shell/system_queries.h"

#include <windows.h>

#include <optional>

#include "platform_win/system/environment.h"

namespace vesk::shell {

using sys::environment_variable;
using ui::system_drive_root_from;

namespace {

std::optional<PlatformPath> windows_directory() {
    wchar_t buffer[260];
    const UINT n = GetWindowsDirectoryW(buffer, 260);
    // GetWindowsDirectoryW returns 0 on failure and the size it needs when the buffer is too
    // small, so only 1 to 259 means a complete path.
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
    // A missing value or one that is not a DWORD fails the status check and reads as light.
    return status == ERROR_SUCCESS && value == 0;
}

}  // namespace vesk::shell

#include "platform_win/system/environment.h"

#include <windows.h>

#include <string>

namespace vesk::sys {

std::optional<PlatformPath> environment_variable(const wchar_t* name) {
    std::wstring value(256, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        // An empty value and a missing variable both answer 0; only the error code tells them apart.
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return PlatformPath();
        }
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        // Too small: `length` is the size needed, terminator included. Another thread may change the
        // variable before the next call, hence the loop.
        value.assign(length, L'\0');
    }
    return std::nullopt;
}

}  // namespace vesk::sys

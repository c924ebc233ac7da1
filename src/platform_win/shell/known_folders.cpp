#include "platform_win/shell/known_folders.h"

#include "platform_win/shell/com_ptr.h"  // <windows.h> first: knownfolders.h needs it

#include <knownfolders.h>

#include "core/unicode.h"
#include "platform_win/fs_win/win_text.h"

namespace vesk {

std::optional<PlatformPath> known_profile_folder() {
    PWSTR raw = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &raw);
    const unique_co_text path(raw);  // freed even when the call fails
    if (FAILED(hr) || !path) return std::nullopt;
    return PlatformPath(path.get());
}

std::optional<PlatformPath> environment_value(std::string_view name) {
    return environment_variable(utf8_to_utf16<wchar_t>(name).c_str());
}

}  // namespace vesk

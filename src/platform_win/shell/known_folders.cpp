#include "platform_win/shell/known_folders.h"

#include "platform_win/shell/com_ptr.h"  // <windows.h> first: knownfolders.h needs it

#include <knownfolders.h>

namespace vesk::shell {

std::optional<PlatformPath> known_profile_folder() {
    unique_co_text path;  // freed even when the call fails
    const HRESULT hr = SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, path.put());
    if (FAILED(hr) || !path) return std::nullopt;
    return PlatformPath(path.get());
}

}  // namespace vesk::shell

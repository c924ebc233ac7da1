/*
 * Builds the history path from a variable lookup passed in by the caller; it only composes the
 * path and creates no folder.
 */
#include "platform_win/system/history_folder.h"

#include "platform_win/system/environment.h"

namespace vesk::sys {

std::optional<PlatformPath> history_folder(
    const std::function<std::optional<PlatformPath>(const wchar_t*)>& env) {
    std::optional<PlatformPath> local = env(L"LOCALAPPDATA");
    if (!local || local->empty()) return std::nullopt;
    PlatformPath p = std::move(*local);
    // back() relies on the empty check above. "C:\Data" and "C:\Data\" both give
    // "C:\Data\Vesk\history".
    if (p.back() != L'\\' && p.back() != L'/') p += L'\\';
    return p + L"Vesk\\history";
}

std::optional<PlatformPath> history_folder() {
    return history_folder(&environment_variable);
}

}  // namespace vesk::sys

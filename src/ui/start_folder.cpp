/*
 * Tries the start paths in order and returns after the first existing folder, so a call starts at
 * most one scan.
 */
#include "ui/start_folder.h"

#include "ui/scan_lifecycle.h"

namespace vesk::ui {

Notice start_folder_notice(const PlatformPath& path) {
    return path_notice("Couldn't scan \"", path_to_text(path), "\". It doesn't exist or it isn't a folder.");
}

void open_start_folder(AppState& state, WindowHost& host, const std::vector<PlatformPath>& candidates) {
    for (const PlatformPath& path : candidates) {
        if (!path.empty() && host.is_existing_folder(path)) {
            start_scan(state, host, path);
            return;
        }
    }
    // An empty list leaves the state as it is; otherwise the first candidate gives the notice.
    if (!candidates.empty()) enter_idle(state, host, start_folder_notice(candidates.front()));
}

}  // namespace vesk::ui

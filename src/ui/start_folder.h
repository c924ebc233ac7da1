#pragma once
// The folder vesk.exe is started on (a folder dropped onto the program or a shortcut to it, a "Send
// to" entry, a path typed at a prompt): scanned at once instead of the welcome screen.

#include <string>
#include <vector>

#include "ui/app_state.h"
#include "ui/window_host.h"

namespace vesk::ui {

// The welcome screen's notice for a start path that is not an existing folder.
Notice start_folder_notice(const PlatformPath& path);

// Scans the first of `candidates` that is an existing folder. When there are candidates but none is
// one, the welcome screen shows start_folder_notice for the first; with none, nothing changes.
void open_start_folder(AppState& state, WindowHost& host, const std::vector<PlatformPath>& candidates);

}  // namespace vesk::ui

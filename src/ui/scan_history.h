#pragma once
// The window's side of the history of scans: a finished tree is compared with its root's previous
// scan and recorded, on a thread of its own, and the outcome gives the folder list its Change column
// and the status line its "since". Window thread only.

#include "ui/app_state.h"
#include "ui/window_host.h"

namespace vesk::ui {

// Starts comparing the state's tree with the previous scan of its root and recording it, when the host
// keeps a history. Call with the state's timer already stopped: it is started again for the outcome.
void start_history(AppState& state, WindowHost& host);

// Takes the comparison's outcome once it has arrived. True while it is still awaited.
bool poll_history(AppState& state, WindowHost& host);

// The change of the folder since the previous scan; Unchanged without one.
FolderChange node_change(const AppState& state, NodeId node);

// " · +3.20 GB since 12 Jul 2026 14:05", or "" without a previous scan.
std::string change_status_text(const AppState& state);

}  // namespace vesk::ui

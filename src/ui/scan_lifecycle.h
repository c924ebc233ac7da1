#pragma once
// The scan as the window sees it: starting one on background threads, polling it on a timer,
// stopping it, and what each outcome does to the state; and the status line. Window thread only.

#include <cstdint>
#include <string>

#include "ui/app_state.h"
#include "ui/window_host.h"

namespace vesk::ui {

inline constexpr std::uintptr_t SCAN_TIMER_ID = 1;
inline constexpr std::uint32_t SCAN_POLL_MS = 100;

// Starts scanning `path`, replacing a running scan. An error box and no change when the path is not
// an existing folder or the scan thread cannot be started.
void start_scan(AppState& state, WindowHost& host, const PlatformPath& path);
// One timer tick: takes at most one event and acts on it.
void poll_scan(AppState& state, WindowHost& host);
// Asks the running scan to stop, once. A rescan stops at once and leaves the results it would have
// replaced as they are.
void request_stop(AppState& state, WindowSurface& window);
// Scans the last scanned root again, keeping the results on screen until the new ones are in: a
// finished rescan replaces them and keeps the folder in view and the selection where they still exist.
void rescan(AppState& state, WindowHost& host);
// Drops the results and shows the welcome screen with `notice`.
void enter_idle(AppState& state, WindowSurface& window, Notice notice);

// The status line of the current view.
std::string status_text(const AppState& state);
// Milliseconds since the running scan started; 0 without one.
std::uint64_t scan_elapsed_ms(const AppState& state, std::chrono::steady_clock::time_point now);
// A rescan runs while the results of the folder's last scan are shown.
bool rescan_running(const AppState& state) noexcept;
// The scan is running and a stop was requested or has taken effect.
bool scan_stopping(const AppState& state);

}  // namespace vesk::ui

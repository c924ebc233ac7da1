#include "platform_win/app/settings_placement.h"

#include "platform_win/app/main_window.h"
#include "ui/remembered.h"
#include "ui/window_restore.h"

namespace vesk::app {
namespace {

// GetWindowPlacement speaks workspace coordinates, which start at the primary monitor's work area
// (a taskbar at the top or the left moves them): the offset that turns them into screen coordinates.
POINT workspace_offset() {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (!primary || !GetMonitorInfoW(primary, &info)) return {0, 0};
    return {info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
}

}  // namespace

RECT restored_window_rect(const ui::SavedPlacement& saved, int least_width, int least_height) {
    const RECT wanted{saved.left, saved.top, saved.right, saved.bottom};
    Rect work{saved.left, saved.top, saved.right, saved.bottom};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // The nearest monitor that exists now: a window last shown on a screen since unplugged comes back on
    // one that is there.
    const HMONITOR monitor = MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST);
    if (monitor && GetMonitorInfoW(monitor, &info))
        work = {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    const Rect r = ui::clamp_to_work_area({saved.left, saved.top, saved.right, saved.bottom}, work,
                                          least_width, least_height);
    return {r.left, r.top, r.right, r.bottom};
}

std::optional<ui::SavedPlacement> current_placement(HWND window) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!window || !GetWindowPlacement(window, &wp)) return std::nullopt;
    const RECT& r = wp.rcNormalPosition;
    if (r.right <= r.left || r.bottom <= r.top) return std::nullopt;
    const POINT offset = workspace_offset();
    return ui::SavedPlacement{r.left + offset.x, r.top + offset.y, r.right + offset.x, r.bottom + offset.y,
                              wp.showCmd == SW_SHOWMAXIMIZED || IsZoomed(window) != FALSE};
}

void save_settings_at_close(MainWindow& w) {
    if (const auto placement = current_placement(w.hwnd)) w.state.remembered.settings.placement = placement;
    ui::save_settings(w.state, w.host);
}

}  // namespace vesk::app

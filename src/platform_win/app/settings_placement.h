#pragma once
// The window's place between runs: read back onto the monitors there are now, and kept at close.

#include <windows.h>

#include <optional>

#include "ui/settings.h"

namespace vesk::app {

struct MainWindow;

// The outer rectangle (screen pixels) for a remembered placement: on the monitor nearest to it, moved
// and shrunk into that monitor's work area, at least `least_width` x `least_height` where it fits.
RECT restored_window_rect(const ui::SavedPlacement& saved, int least_width, int least_height);

// The window's restored rectangle and whether it is maximised; none while the system can't say.
std::optional<ui::SavedPlacement> current_placement(HWND window);

// At close: the placement goes into the settings with the sort, and they are written.
void save_settings_at_close(MainWindow& w);

}  // namespace vesk::app

#pragma once
// What the window's size, DPI and theme changes do to the state; the Windows side turns its messages
// into these calls and keeps only what needs a Windows handle (fonts, the frame's colours).

#include <cstdint>

#include "ui/app_state.h"
#include "ui/window_host.h"

namespace vesk::ui {

// The client area has a new size: the panes' scroll offsets are clamped to it.
void on_resize(AppState& state, WindowSurface& window, std::uint32_t width, std::uint32_t height);

// The window moved to a monitor with another DPI; true when the fonts must be made again for
// state.dpi. A DPI below MIN_DPI is ignored. The hover is dropped: every rectangle moved.
[[nodiscard]] bool on_dpi_change(AppState& state, WindowSurface& window, std::uint32_t dpi);

// The system's app theme changed to dark or light.
void on_theme_change(AppState& state, WindowSurface& window, bool dark);

// The smallest client size the window may be dragged to, in pixels at the state's DPI.
struct MinimumSize {
    std::int32_t width, height;
};
MinimumSize minimum_window_size(const AppState& state);

}  // namespace vesk::ui

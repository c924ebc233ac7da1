/*
 * Stores each new window size, DPI or palette in the state before requesting the repaint.
 */
#include "ui/window_events.h"

#include "ui/folder_views.h"
#include "ui/scale.h"
#include "ui/theme.h"

namespace vesk::ui {

void on_resize(AppState& state, WindowSurface& window, std::uint32_t width, std::uint32_t height) {
    state.client_width = width;
    state.client_height = height;
    // Sees only the state, so the new size must already be stored.
    clamp_scrolls(state);
    window.invalidate();
}

bool on_dpi_change(AppState& state, WindowSurface& window, std::uint32_t dpi) {
    // A repeated or too small DPI returns false, yet the steps below still run.
    const bool changed = dpi >= MIN_DPI && dpi != state.dpi;
    if (changed) state.dpi = dpi;
    clamp_scrolls(state);
    state.hover = HitTarget::nothing();
    window.invalidate();
    return changed;
}

void on_theme_change(AppState& state, WindowSurface& window, bool dark) {
    state.theme = build_palette(dark);
    window.invalidate();
}

MinimumSize minimum_window_size(const AppState& state) {
    // Follows a new DPI only once on_dpi_change has stored it.
    return {scale(760, state.dpi), scale(520, state.dpi)};
}

}  // namespace vesk::ui

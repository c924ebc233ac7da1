/*
 * Sets up the window's state, derives the mode it shows, and resets the view without touching the
 * tree, mode, theme or DPI.
 */
#include "ui/app_state.h"

#include <utility>

namespace vesk::ui {

AppState make_app_state(std::uint32_t dpi, bool dark_mode, std::optional<std::string> system_drive_label) {
    AppState state;
    state.dpi = dpi;
    state.theme = build_palette(dark_mode);
    state.system_drive_label = std::move(system_drive_label);
    return state;
}

ViewMode effective_mode(const AppState& state) noexcept {
    // Results mode without a tree counts as Idle; the stored mode stays as it is, so Results shows
    // again once a tree is set.
    if (state.mode == ViewMode::Results && !state.tree) return ViewMode::Idle;
    return state.mode;
}

bool shows_results(const AppState& state) noexcept {
    return effective_mode(state) == ViewMode::Results;
}

void reset_view(AppState& state) noexcept {
    state.folder_in_view = 0;
    state.tree_selection.reset();
    state.list_selection.reset();
    state.expanded.clear();
    state.tree_rows.clear();
    state.list_rows.clear();
    state.tree_scroll = 0;
    state.list_scroll = 0;
    // Scroll offsets and hover are cleared along with the rows they were measured against.
    state.hover = HitTarget::nothing();
    reset_views(state.views);
    state.pane_drag.hover = {};
    state.keyboard.forget_tree();
}

}  // namespace vesk::ui

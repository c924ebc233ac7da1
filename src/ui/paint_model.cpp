/*
 * Gathers what one frame needs from the application state into a PaintModel. The effective mode is
 * worked out first and decides what is filled in: the treemap, the folder's path and the view
 * controls stay empty outside Results, and the scan figures stay empty or 0 unless a scan or
 * rescan runs. Rows, cells and the tree are referred to, not copied, so the state must not change
 * them while the model is in use.
 */
#include "ui/paint_model.h"

#include <utility>

#include "ui/app_state.h"
#include "ui/scan_lifecycle.h"
#include "ui/treemap_cells.h"
#include "ui/treemap_pick.h"

namespace vesk::ui {

PaintModel make_paint_model(const AppState& state, const Layout& layout, const paint::Fonts* fonts,
                            std::string status, std::uint64_t scan_elapsed_ms) {
    const ViewMode mode = effective_mode(state);
    const bool rescanning = rescan_running(state);
    // A rescan keeps the results on screen while its counters run, so it counts as scanning here
    // too; such a frame carries both results and scan figures.
    const bool scanning = mode == ViewMode::Scanning || rescanning;
    const ScanJob* job = scanning && state.scan_job ? &*state.scan_job : nullptr;
    // Null when there is no job, and the three counters are then given as 0.
    const ScanProgress* progress = job ? job->progress.get() : nullptr;

    std::array<bool, BUTTON_COUNT> enabled{};
    for (std::uint8_t i = 0; i < BUTTON_COUNT; ++i) enabled[i] = button_enabled(state, ButtonId{i});

    const bool results = mode == ViewMode::Results;
    std::string folder_path;
    if (results) {
        // The tree is dereferenced unchecked, so effective_mode has to report Results only when
        // there is one. A folder id the tree does not know leaves the path empty.
        if (state.tree->node(state.folder_in_view))
            folder_path = path_to_text(node_path(*state.tree, state.folder_in_view));
    }

    // Designated initialisers must follow the order in which PaintModel declares its members. The
    // counters are loaded relaxed, one by one, so their three figures may come from slightly
    // different moments of the scan.
    return PaintModel{
        .tree_selection = state.tree_selection,
        .list_selection = state.list_selection,
        .hover = state.hover,
        .pane_drag = state.pane_drag,
        .theme = state.theme,
        .fonts = fonts,
        .tree_rows = state.tree_rows,
        .list_rows = state.list_rows,
        .tree_view = visible_tree_rows(state, layout),
        .list_view = visible_list_rows(state, layout),
        .treemap_cells = results ? treemap_cells(state, layout) : std::span<const TreemapCell>(),
        .treemap_area = results ? layout.treemap_area : Rect{},
        .enabled = enabled,
        .status = std::move(status),
        .folder_path = std::move(folder_path),
        .scan_path = job ? path_to_text(job->path) : std::string(),
        .scan_folder = job ? path_to_text(job->progress->current_folder.take()) : std::string(),
        .tree = state.tree ? &*state.tree : nullptr,
        .folder_in_view = state.folder_in_view,
        .notice = state.notice,
        .scan_files = progress ? progress->files.load(std::memory_order_relaxed) : 0,
        .scan_folders = progress ? progress->folders.load(std::memory_order_relaxed) : 0,
        .scan_bytes = progress ? progress->bytes.load(std::memory_order_relaxed) : 0,
        .scan_elapsed_ms = scanning ? scan_elapsed_ms : 0,
        .system_drive_label = state.system_drive_label,
        .list_error = state.list_error,
        .width = layout.width,
        .height = layout.height,
        .dpi = state.dpi,
        .sort_descending = static_cast<std::uint8_t>(state.sort_descending),
        .sort_column = state.sort_column,
        .stopping = mode == ViewMode::Scanning && scan_stopping(state),
        .rescanning = rescanning,
        .mode = mode,
        .views = results ? &state.views : nullptr,
        .views_layout = results ? views_layout(state, layout) : ViewsLayout{},
        .type_cells = results && state.views.current == ResultsView::Types
                          ? type_cells(state, layout.treemap_area)
                          : std::vector<TypeCell>{},
        .types_note = types_note(state),
        .list_has_focus = state.list_has_focus,
        .window_focused = state.keyboard.window_focused,
        .selection_status = results ? selection_status_text(state) : std::string(),
        .tooltip = hover_tooltip(state, layout),
        .remembered = &state.remembered,
    };
}

}  // namespace vesk::ui

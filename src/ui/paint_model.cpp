#include "ui/paint_model.h"

#include <utility>

#include "ui/app_state.h"

namespace vesk {

PaintModel make_paint_model(const AppState& state, const Fonts* fonts, std::int32_t width,
                            std::int32_t height, std::string status, std::uint64_t scan_elapsed_ms) {
    const ViewMode mode = effective_mode(state);
    const bool scanning = mode == ViewMode::Scanning;
    const ScanJob* job = scanning && state.scan_job ? &*state.scan_job : nullptr;
    const ScanProgress* progress = job ? job->progress.get() : nullptr;

    std::string folder_path;
    if (mode == ViewMode::Results) {
        if (const Node* folder = state.tree->node(state.folder_in_view))
            folder_path = path_to_text(folder->path);
    }

    return PaintModel{
        .tree_selection = state.tree_selection,
        .list_selection = state.list_selection,
        .hover = state.hover,
        .theme = state.theme,
        .fonts = fonts,
        .tree_rows = state.tree_rows,
        .list_rows = state.list_rows,
        .status = std::move(status),
        .folder_path = std::move(folder_path),
        .scan_path = job ? path_to_text(job->path) : std::string(),
        .tree = state.tree ? &*state.tree : nullptr,
        .folder_in_view = state.folder_in_view,
        .notice = state.notice,
        .scan_files = progress ? progress->files.load(std::memory_order_relaxed) : 0,
        .scan_folders = progress ? progress->folders.load(std::memory_order_relaxed) : 0,
        .scan_bytes = progress ? progress->bytes.load(std::memory_order_relaxed) : 0,
        .scan_elapsed_ms = scanning ? scan_elapsed_ms : 0,
        .system_drive_label = state.system_drive_label,
        .list_error = state.list_error,
        .width = width,
        .height = height,
        .dpi = state.dpi,
        .tree_scroll = state.tree_scroll,
        .list_scroll = state.list_scroll,
        .sort_descending = static_cast<std::uint8_t>(state.sort_descending),
        .sort_column = state.sort_column,
        .stopping = job && (state.stop_requested || (progress && progress->cancelled.load())),
        .mode = mode,
    };
}

}  // namespace vesk

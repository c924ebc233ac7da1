#pragma once
// The one record behind the main window, touched only by the window's thread.
//
// Everything here is platform-free so that the window's logic runs in native tests. The Windows side
// keeps the handles the window draws with (the window handle, the fonts, the cursors, the icons) in its
// own record beside this one and hands the fonts to painting through `PaintModel::fonts`.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/channel.h"
#include "core/history/changes.h"
#include "core/native_path.h"
#include "core/scan.h"
#include "core/scan_tree.h"
#include "ui/hit_target.h"
#include "ui/keyboard_state.h"
#include "ui/notice.h"
#include "ui/pane_drag.h"
#include "ui/pane_sizes.h"
#include "ui/remembered.h"
#include "ui/results_views.h"
#include "ui/rows.h"
#include "ui/theme.h"
#include "ui/treemap_cells.h"
#include "ui/view_mode.h"

namespace vesk::ui {

// The previous scan of the tree's root: every folder's size then, and the status line's "since …".
struct ScanHistory {
    Baseline baseline;
    std::string since;
};

// What the comparison with the previous scan, made off the window's thread, sends back.
struct HistoryOutcome {
    std::optional<Baseline> baseline;  // none: the root has no readable previous scan
    std::int64_t scanned_at = 0;       // of the new scan, UTC seconds
};

// Invariants kept by the operations on the state: `scan_job` in Scanning, or in Results while the
// shown folder is scanned again (a rescan: the results stay, read-only for Recycle, until it
// finishes); `tree` and `scanned_root` only in Results; `notice` only in Idle; `stop_requested`
// false outside Scanning (a rescan stops at once). The view fields never outlive the tree they refer
// to: every change of the tree puts them back, and a finished rescan finds them again by name.
struct AppState {
    std::uint32_t dpi = 96;
    std::uint32_t client_width = 0;
    std::uint32_t client_height = 0;
    ViewMode mode = ViewMode::Idle;
    std::optional<ScanJob> scan_job;
    bool stop_requested = false;
    std::optional<ScanTree> tree;
    std::optional<PlatformPath> scanned_root;  // root of the last finished scan; Rescan scans it again
    std::optional<Notice> notice;              // outcome shown on the welcome screen and status line
    std::optional<std::string> list_error;     // listing the files of the folder in view failed
    // Only beside a tree: its root's previous scan once known, and the comparison on its way.
    std::optional<ScanHistory> history;
    std::optional<Receiver<HistoryOutcome>> history_job;

    // View fields, reset whenever the tree is replaced or dropped.
    NodeId folder_in_view = 0;
    std::optional<NodeId> tree_selection;
    std::optional<std::uint64_t> list_selection;  // index into list_rows
    std::unordered_set<NodeId> expanded;
    std::vector<TreeRow> tree_rows;
    ListRows list_rows;
    // Filled by reading it (hit tests and the paint model take the state as const); keyed by what the
    // cells are laid out from, so it needs no resetting.
    mutable TreemapCache treemap;
    std::int32_t tree_scroll = 0;  // pixels; changed through set_tree_scroll and set_list_scroll
    std::int32_t list_scroll = 0;
    HitTarget hover;
    PaneDrag pane_drag;  // a scrollbar, splitter or column edge under or held by the mouse
    PaneSizes panes;     // kept when the tree is replaced

    ListColumn sort_column = ListColumn::Size;
    bool sort_descending = true;
    bool list_has_focus = true;  // false: the tree has the keyboard
    KeyboardState keyboard;
    std::int32_t mouse_x = -1;
    std::int32_t mouse_y = -1;
    bool leave_tracking = false;  // a mouse-leave notification has been requested
    Theme theme = build_palette(false);
    std::optional<std::string> system_drive_label;
    ResultsViews views;     // Folders, Files or Types, and the filter
    Remembered remembered;  // the settings kept between runs, the drives and recent folders
};

// A fresh state for a window at `dpi` in the given theme, labelling the system drive button.
AppState make_app_state(std::uint32_t dpi, bool dark_mode, std::optional<std::string> system_drive_label);

// The mode that layout, painting, hit testing and the button rules follow: a Results mode without a
// tree shows the welcome screen.
ViewMode effective_mode(const AppState& state) noexcept;

// Whether the window shows the results of a scan (the effective mode is Results): what the commands
// and keys that act on the tree and the list ask first.
bool shows_results(const AppState& state) noexcept;

// Puts every view field back to its initial value; called whenever the tree is replaced or dropped, so
// no row, selection or hover can refer to a node of another tree.
void reset_view(AppState& state) noexcept;

}  // namespace vesk::ui

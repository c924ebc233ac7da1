#pragma once
// The snapshot of the state that one frame is painted from. It refers into the state (which outlives
// it) and owns only the texts made for this frame.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/scan_tree.h"
#include "ui/buttons.h"
#include "ui/hit_target.h"
#include "ui/layout.h"
#include "ui/notice.h"
#include "ui/pane_drag.h"
#include "ui/results_views.h"
#include "ui/rows.h"
#include "ui/scroll.h"
#include "ui/theme.h"
#include "ui/tooltip.h"
#include "ui/view_mode.h"

namespace vesk::paint {
// The window's font set; defined by the Windows side, which owns the font handles.
struct Fonts;
}  // namespace vesk::paint

namespace vesk::ui {

struct AppState;
struct Remembered;

struct PaintModel {
    std::optional<NodeId> tree_selection;
    std::optional<std::uint64_t> list_selection;
    HitTarget hover;
    PaneDrag pane_drag;  // the scrollbars' looks
    const Theme& theme;
    const paint::Fonts* fonts;  // null where no fonts exist (tests without Windows)
    std::span<const TreeRow> tree_rows;
    const ListRows& list_rows;
    VisibleRows tree_view;  // which tree rows the frame shows and where, as the hit test finds them
    VisibleRows list_view;
    // The treemap's cells as hit testing finds them, laid out in `treemap_area`: the state's cached
    // layout, valid until the cache is next asked for other rows or another area. Empty, with an empty
    // area, outside Results.
    std::span<const TreemapCell> treemap_cells;
    Rect treemap_area;
    std::array<bool, BUTTON_COUNT> enabled;  // by ButtonId: button_enabled for the state
    std::string status;
    std::string folder_path;  // empty unless the effective mode is Results
    std::string scan_path;    // empty unless scanning
    std::string scan_folder;  // the folder the scan is reading, when it has said; empty otherwise
    const ScanTree* tree;     // null when there is no tree
    NodeId folder_in_view;
    std::optional<Notice> notice;  // also the status line's text, in the Idle view
    std::uint64_t scan_files;
    std::uint64_t scan_folders;
    std::uint64_t scan_bytes;
    std::uint64_t scan_elapsed_ms;
    std::optional<std::string> system_drive_label;
    std::optional<std::string> list_error;
    std::int32_t width;
    std::int32_t height;
    std::uint32_t dpi;
    std::uint8_t sort_descending;
    ListColumn sort_column;
    bool stopping;    // scanning, and the stop was asked for or the scan has seen it
    bool rescanning;  // the results are shown while their folder is scanned again; the counters are its
    ViewMode mode;    // the effective mode
    // The view shown and its controls, the Types treemap's cells and what the Types list says of its
    // totals; empty outside Results.
    const ResultsViews* views = nullptr;
    ViewsLayout views_layout = {};
    std::vector<TypeCell> type_cells = {};
    std::optional<std::string_view> types_note = {};

    bool list_has_focus = true;              // else the tree has the keyboard
    bool window_focused = true;              // the window has the keyboard: the focused pane shows it
    std::string selection_status;            // the status line's words on the selected item
    std::optional<Tooltip> tooltip;          // of what the mouse rests on
    const Remembered* remembered = nullptr;  // the drives and recent folders of the welcome screen

    bool is_enabled(ButtonId id) const noexcept {
        const auto i = static_cast<std::size_t>(id);
        return i < enabled.size() && enabled[i];
    }
};

// The snapshot for a frame painted with `layout` (which gives the frame's size), with the status line
// and elapsed time that the scan lifecycle computed for this frame. The counters are read from the
// running scan, if any.
PaintModel make_paint_model(const AppState& state, const Layout& layout, const paint::Fonts* fonts,
                            std::string status, std::uint64_t scan_elapsed_ms);

}  // namespace vesk::ui

#pragma once
// Where the user was in the results, said by names from the scanned root rather than by node ids, so
// that it can be found again in the tree of a rescan of the same folder.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/app_state.h"
#include "ui/window_host.h"

namespace vesk::ui {

// The names of the folders on the way from the root to a folder, the root itself left out.
using FolderNames = std::vector<std::string>;

struct ViewPlace {
    FolderNames folder_in_view;
    std::vector<FolderNames> expanded;
    struct Row {
        std::string name;
        bool is_folder = false;
    };
    std::optional<Row> list_selection;
    bool list_has_focus = true;
    std::int32_t tree_scroll = 0;
    std::int32_t list_scroll = 0;  // of the folder list, even while another view is shown
    // The view shown over the results and the filter typed into it.
    ResultsView view = ResultsView::Folders;
    std::string filter;
};

// The place shown now; an empty place without a tree.
ViewPlace view_place(const AppState& state);

// The folder at `names` below the root of `tree`, or the deepest one of its ancestors there is.
NodeId find_folder(const ScanTree& tree, const FolderNames& names);

// Shows `place` in the state's (new) tree, as far as it still exists: the folder in view or its
// nearest remaining ancestor, the expanded folders that remain, the selected list row when a row of
// the same name and kind is still in the list, and the scroll offsets as near as the rows allow; then
// the view that was shown (its lists are made from the new tree) and the filter.
void restore_view_place(AppState& state, WindowHost& host, const ViewPlace& place);

}  // namespace vesk::ui

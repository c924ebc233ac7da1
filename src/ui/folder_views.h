#pragma once
// The folder tree and the folder list of a finished scan: building their rows from the tree, the list's
// sort order, navigation and keeping the scroll offsets valid. Window thread only.

#include <cstdint>
#include <span>

#include "ui/app_state.h"
#include "ui/window_host.h"

namespace vesk::ui {

inline constexpr std::uint64_t MAX_TREE_ROWS = 100000;

// Makes `node` the folder in view and the tree selection, expanding its ancestors.
void select_folder(AppState& state, WindowHost& host, NodeId node);
// Rebuilds and sorts list_rows for `node`: its sub-folders from the tree, its files from a fresh listing.
void load_folder_list(AppState& state, const FileSystem& fs, NodeId node);
// The same with the files of `node` already listed (or the listing's failure).
void show_folder_list(AppState& state, NodeId node, ListFilesResult listing);
// tree_rows from the tree and `expanded`, depth first, at most MAX_TREE_ROWS rows.
void rebuild_tree_rows(AppState& state);
void expand(AppState& state, WindowHost& host, NodeId node);
void collapse(AppState& state, WindowHost& host, NodeId node);
// A click on a column header: flips the direction of the sorted column, or sorts by a new one; the
// selected item stays selected.
void set_sort(AppState& state, WindowHost& host, ListColumn column);
// Double click or Enter on a list row: opens a folder, reveals a file.
void open_list_row(AppState& state, WindowHost& host, std::uint64_t index);
void ensure_list_row_visible(AppState& state, std::uint64_t index);
void ensure_tree_node_visible(AppState& state, NodeId node);
void clamp_scrolls(AppState& state);

// The list order: a stable sort by one column, ties of the numeric columns by name ascending. Rows
// that compare equal keep their current order.
void sort_rows(ListRows& rows, ListColumn column, bool descending);
// The same order for rows held in a plain sequence: they are moved into it.
void sort_list_rows(std::span<ListRow> rows, ListColumn column, bool descending);

// Whether two paths have the same components (separators / and \ alike, repeated separators and "."
// components ignored).
bool same_path(PlatformPathView a, PlatformPathView b);

}  // namespace vesk::ui

/*
 * Builds the rows of the folder tree and the folder list, sorts them, and moves between folders
 * while keeping selection and scrolling valid. Navigation runs through select_folder, which opens
 * the ancestors, lists the folder's files when the folder changes, and rebuilds the tree rows
 * before scrolling to one of them. Sorting gives each made row a key and permutes indices rather
 * than rows, so selections, which are positions in the shown order, must be cleared or found again
 * after it. Row counts change first and scroll offsets are clamped afterwards, because the clamp
 * depends on both the counts and the layout.
 */
#include "ui/folder_views.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ui/commands.h"
#include "ui/layout.h"
#include "ui/list_order.h"
#include "ui/scan_history.h"
#include "ui/scroll.h"

namespace vesk::ui {
namespace {

constexpr char LIST_ERROR[] = "Couldn't list the files in this folder.";

Rect pane_rows(const AppState& state, bool list) {
    const Layout layout = compute_layout(state, state.client_width, state.client_height);
    return list ? layout.list_rows : layout.tree_rows;
}

// Every numeric column as one unsigned key in the column's order: the percentages' bits made
// monotonic, with every NaN below every number and -0 equal to 0.
std::uint64_t numeric_key(ListColumn column, std::uint64_t size, double percent, std::uint64_t items,
                          const FolderChange& change) {
    switch (column) {
        case ListColumn::Size:
            return size;
        case ListColumn::Change:
            return change_sort_key(change);
        case ListColumn::PercentOfParent: {
            if (std::isnan(percent)) return 0;
            const double v = percent == 0 ? 0.0 : percent;
            std::uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            // Positive numbers get the top bit set and negative ones have all bits inverted, so
            // unsigned comparison follows numeric order: 1.0 becomes 0xBFF0000000000000 and -1.0
            // becomes 0x400FFFFFFFFFFFFF. Key 0 is left to NaN, as no number maps to it.
            return (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
        }
        default:
            return items;
    }
}

std::uint64_t row_key(ListColumn column, const ListRow& r) {
    // A row without an item count sorts as if it had 0 items.
    return numeric_key(column, r.size, r.percent, r.items.value_or(0), r.change);
}

// The column's keys of `rows`, by index; empty for the name column, whose order is the names'.
std::vector<std::uint64_t> column_keys(std::span<const ListRow> rows, ListColumn column) {
    std::vector<std::uint64_t> keys;
    if (column == ListColumn::Name) return keys;
    keys.reserve(rows.size());
    for (const ListRow& r : rows) keys.push_back(row_key(column, r));
    return keys;
}

// The same for the made rows of a list, the listed files read where they lie.
std::vector<std::uint64_t> column_keys(const ListRows& rows, ListColumn column) {
    std::vector<std::uint64_t> keys;
    if (column == ListColumn::Name) return keys;
    // Keys are stored by made index: whole rows first, then files. The order passed to
    // sorted_order uses the same numbering, so the two loops must not be swapped.
    keys.reserve(rows.whole_rows().size() + rows.files().size());
    for (const ListRow& r : rows.whole_rows()) keys.push_back(row_key(column, r));
    for (const ListedFile& f : rows.files())
        keys.push_back(numeric_key(column, f.size, rows.file_share(f), 0, FolderChange{}));
    return keys;
}

RowNameOf names_of(std::span<const ListRow> rows) {
    // The span is captured by value but not the rows behind it, so the returned function must not
    // outlive them.
    return [rows](std::uint32_t i) -> std::string_view { return rows[i].name; };
}

}  // namespace

void sort_rows(ListRows& rows, ListColumn column, bool descending) {
    // Sorting starts from the current order, which is what lets equal rows keep their places. Name
    // ranks found on the way are stored in the rows and passed to the next sort.
    SortedOrder sorted = sorted_order(
        rows.order(), column_keys(rows, column), descending,
        [&rows](std::uint32_t i) { return rows.made_name(i); }, rows.name_ranks());
    if (!sorted.found_ranks.empty()) rows.set_name_ranks(std::move(sorted.found_ranks));
    rows.reorder(std::move(sorted.order));
}

void sort_list_rows(std::span<ListRow> rows, ListColumn column, bool descending) {
    const std::size_t n = rows.size();
    std::vector<std::uint32_t> current(n);
    // Indices are 32 bits wide, so the number of rows has to fit in that.
    for (std::size_t i = 0; i < n; ++i) current[i] = static_cast<std::uint32_t>(i);
    const std::vector<std::uint32_t> order =
        sorted_order(current, column_keys(rows, column), descending, names_of(rows), {}).order;
    // Rows move into place along the permutation's cycles: each once, with no second array of rows.
    std::vector<bool> placed(n, false);
    for (std::size_t start = 0; start < n; ++start) {
        // Skips rows already moved as part of an earlier cycle and rows that stay where they are.
        if (placed[start] || order[start] == start) continue;
        // Position i receives the row order[i]. For order {2, 0, 1}, row 0 is held, row 2 moves to
        // position 0, row 1 to position 2, and the held row fills position 1, giving rows 2, 0, 1.
        ListRow held = std::move(rows[start]);
        std::size_t at = start;
        while (order[at] != start) {
            rows[at] = std::move(rows[order[at]]);
            placed[at] = true;
            at = order[at];
        }
        rows[at] = std::move(held);
        placed[at] = true;
    }
}

bool same_path(PlatformPathView a, PlatformPathView b) {
    // Takes the next component off the front of the path and returns it; an empty result means the
    // path is used up.
    const auto next = [](PlatformPathView& p) {
        const auto is_sep = [](PathChar c) { return c == PathChar('/') || c == PathChar('\\'); };
        for (;;) {
            while (!p.empty() && is_sep(p.front())) p.remove_prefix(1);
            std::size_t n = 0;
            while (n < p.size() && !is_sep(p[n])) ++n;
            PlatformPathView part = p.substr(0, n);
            p.remove_prefix(n);
            if (part.size() == 1 && part[0] == PathChar('.')) continue;
            return part;
        }
    };
    // A leading separator (a rooted path) is a component of its own.
    const auto rooted = [](PlatformPathView p) {
        return !p.empty() && (p.front() == PathChar('/') || p.front() == PathChar('\\'));
    };
    // Compared up front because next skips leading separators, which would make "/a" and "a" look
    // equal.
    if (rooted(a) != rooted(b)) return false;
    for (;;) {
        const PlatformPathView x = next(a), y = next(b);
        // Components are compared exactly: letter case matters and ".." is not resolved.
        // "C:\a\.\b\" and "C:/a//b" are equal, and a path that ends early differs because its
        // component is empty.
        if (x != y) return false;
        if (x.empty()) return true;
    }
}

void rebuild_tree_rows(AppState& state) {
    state.tree_rows.clear();
    if (!state.tree) return;
    const ScanTree& tree = *state.tree;
    // An explicit stack of node and depth replaces recursion, so a deeply nested tree cannot
    // exhaust the call stack.
    std::vector<std::pair<NodeId, std::uint64_t>> stack{{tree.root, 0}};
    while (!stack.empty() && state.tree_rows.size() < MAX_TREE_ROWS) {
        const auto [id, depth] = stack.back();
        stack.pop_back();
        const Node* node = tree.node(id);
        if (!node) continue;
        // A folder without sub-folders can't be opened, so its row is marked as such even if its
        // id is in expanded.
        if (node->children.empty()) {
            state.tree_rows.push_back({id, depth, false, false});
            continue;
        }
        const bool open = state.expanded.contains(id);
        state.tree_rows.push_back({id, depth, true, open});
        if (!open) continue;
        // Pushed in reverse so that the first child is popped first and the rows follow the tree's
        // child order.
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            if (*it < tree.nodes.size()) stack.push_back({*it, depth + 1});
    }
}

void clamp_scrolls(AppState& state) {
    // One layout serves both panes. Needed after anything that changes a row count or the window's
    // size, since an offset may then point past the last row.
    const Layout layout = compute_layout(state, state.client_width, state.client_height);
    set_tree_scroll(state, clamp_scroll(state.tree_scroll, state.tree_rows.size(), tree_row_height(state.dpi),
                                        layout.tree_rows));
    set_list_scroll(state, clamp_scroll(state.list_scroll, state.list_rows.size(), list_row_height(state.dpi),
                                        layout.list_rows));
}

void ensure_list_row_visible(AppState& state, std::uint64_t index) {
    const Rect rows = pane_rows(state, true);
    // A pane without height can show no row, so the offset is left alone.
    if (rows.height() <= 0) return;
    set_list_scroll(state, scroll_into_view(index, state.list_rows.size(), list_row_height(state.dpi), rows,
                                            state.list_scroll));
}

void ensure_tree_node_visible(AppState& state, NodeId node) {
    const auto it = std::find_if(state.tree_rows.begin(), state.tree_rows.end(),
                                 [node](const TreeRow& r) { return r.node == node; });
    // A node below a collapsed folder, or cut off by MAX_TREE_ROWS, has no row to scroll to.
    if (it == state.tree_rows.end()) return;
    const Rect rows = pane_rows(state, false);
    if (rows.height() <= 0) return;
    const auto index = static_cast<std::uint64_t>(it - state.tree_rows.begin());
    set_tree_scroll(state, scroll_into_view(index, state.tree_rows.size(), tree_row_height(state.dpi), rows,
                                            state.tree_scroll));
}

void load_folder_list(AppState& state, const FileSystem& fs, NodeId node) {
    if (!state.tree || !state.tree->node(node)) return;
    // Lists the files on the calling thread and returns once the rows are in place; a caller that
    // already holds a listing uses show_folder_list directly.
    show_folder_list(state, node, fs.list_files(node_path(*state.tree, node)));
}

void show_folder_list(AppState& state, NodeId node, ListFilesResult listing) {
    if (!state.tree) return;
    const ScanTree& tree = *state.tree;
    const Node* folder = tree.node(node);
    if (!folder) return;
    enter_folders_view(state);

    std::vector<ListedFile> files;
    if (listing) {
        files = std::move(listing).value();
        state.list_error.reset();
    } else {
        // A failed listing still shows the sub-folders, which come from the tree; only the files
        // are absent, and this message says why.
        state.list_error = LIST_ERROR;
    }

    // The sub-folders' rows are made here; the listed files stay as the listing handed them over and
    // are read as rows where they lie, so opening a folder of a million files makes no row for them.
    std::vector<ListRow> folders;
    folders.reserve(folder->children.size());
    for (NodeId id : folder->children) {
        const Node* child = tree.node(id);
        if (!child) continue;
        folders.push_back(ListRow{id, items(*child), std::string(child->name()), node_path(tree, id),
                                  child->size, share_of_parent(child->size, folder->size), true,
                                  node_change(state, id)});
    }
    ListRows rows(std::move(folders), std::move(files), folder->size);
    // The whole list is sorted before apply_filter runs on it, and the scroll offsets are clamped
    // last, when the number of rows shown is settled.
    sort_rows(rows, state.sort_column, state.sort_descending);
    state.list_rows = std::move(rows);
    // The old selection was an index into the replaced rows and would now point at an unrelated
    // item.
    state.list_selection.reset();
    state.views.full_order.clear();
    apply_filter(state);
    state.hover = HitTarget::nothing();
    clamp_scrolls(state);
}

void select_folder(AppState& state, WindowHost& host, NodeId node) {
    if (!state.tree || !state.tree->node(node)) return;
    // Every ancestor must be open, or the node would get no row in rebuild_tree_rows and could not
    // be scrolled into view.
    for (std::optional<NodeId> up = parent_of(*state.tree, node); up; up = parent_of(*state.tree, *up))
        state.expanded.insert(*up);
    // Worked out before folder_in_view is overwritten. Choosing the folder already in view adds no
    // navigation step, reads no files and keeps the list's scroll offset.
    const bool changed = node != state.folder_in_view;
    if (changed) state.keyboard.navigation.visit(state.folder_in_view, node);
    state.folder_in_view = node;
    state.tree_selection = node;
    if (changed) {
        set_list_scroll(state, 0);
        load_folder_list(state, *host.file_system(), node);
    }
    // Has to precede the scrolling below, which looks the node up in tree_rows.
    rebuild_tree_rows(state);
    ensure_tree_node_visible(state, node);
    clamp_scrolls(state);
    host.invalidate();
}

namespace {

// After an expansion change: the rows move under the mouse, so nothing is hovered until it moves.
void expansion_changed(AppState& state, WindowHost& host) {
    rebuild_tree_rows(state);
    state.hover = HitTarget::nothing();
    clamp_scrolls(state);
    host.invalidate();
}

}  // namespace

void expand(AppState& state, WindowHost& host, NodeId node) {
    state.expanded.insert(node);
    expansion_changed(state, host);
}

void collapse(AppState& state, WindowHost& host, NodeId node) {
    // Only this folder's mark is removed. Open folders below it keep theirs and appear open again
    // when it is next expanded.
    state.expanded.erase(node);
    expansion_changed(state, host);
}

void set_sort(AppState& state, WindowHost& host, ListColumn column) {
    // When another view takes the click, the folder list's column and direction stay untouched.
    if (sort_other_view(state, host, static_cast<std::uint8_t>(column))) return;
    show_all_rows(state);  // the whole list is sorted; the filter narrows it again below
    if (column == state.sort_column) {
        state.sort_descending = !state.sort_descending;
    } else {
        state.sort_column = column;
        // A new column starts with the largest values first, but names start at A. From Size, a
        // click on Name sorts ascending, a second click descending, and a click on Size descending
        // again.
        state.sort_descending = column != ListColumn::Name;
    }
    // The selected item's identity is copied out before sorting, since its index will then mean
    // another row. A folder is known by its node, anything else by its path.
    std::optional<NodeId> selected_node;
    std::optional<PlatformPath> selected_path;
    if (state.list_selection && *state.list_selection < state.list_rows.size()) {
        const ListRow& row = state.list_rows[*state.list_selection];
        if (row.is_folder && row.node) {
            selected_node = row.node;
        } else {
            selected_path = row.path;
        }
    }
    sort_rows(state.list_rows, state.sort_column, state.sort_descending);
    state.list_selection.reset();
    if (selected_node || selected_path) {
        // The first row of the new order that is the selected item. The made rows are searched straight
        // through (the list order would visit them scattered), then the order for the first of them.
        const ListRows& rows = state.list_rows;
        // Flags are indexed by made index, whole rows before files, to match the values in order.
        // With 2 folders and 3 files, the last file is entry 4.
        std::vector<bool> same;
        same.reserve(rows.size());
        for (const ListRow& row : rows.whole_rows())
            same.push_back(selected_node ? row.is_folder && row.node == selected_node
                                         : !row.is_folder && same_path(row.path, *selected_path));
        for (const ListedFile& f : rows.files())
            same.push_back(!selected_node && same_path(f.path, *selected_path));
        const bool any = std::find(same.begin(), same.end(), true) != same.end();
        const std::span<const std::uint32_t> order = state.list_rows.order();
        // Here i is a position in the shown order and order[i] the made row at that position;
        // list_selection needs the former. Without a match the loop is skipped and nothing stays
        // selected.
        for (std::size_t i = 0; any && i < order.size(); ++i) {
            if (same[order[i]]) {
                state.list_selection = i;
                ensure_list_row_visible(state, i);
                break;
            }
        }
    }
    // The filter can change which rows are shown, so the selection is scrolled into view again and
    // the offset clamped against the new count.
    apply_filter(state);
    if (state.list_selection) ensure_list_row_visible(state, *state.list_selection);
    const Rect rows = pane_rows(state, true);
    set_list_scroll(
        state, clamp_scroll(state.list_scroll, state.list_rows.size(), list_row_height(state.dpi), rows));
    state.hover = HitTarget::nothing();
    host.invalidate();
}

void open_list_row(AppState& state, WindowHost& host, std::uint64_t index) {
    if (open_view_row(state, host, index)) return;
    // Guards against an index that no longer fits the current rows, which also makes it a no-op on
    // an empty list.
    if (index >= state.list_rows.size()) return;
    const ListRow& row = state.list_rows[index];
    if (row.is_folder && row.node) {
        // Opening from the list gives it the keyboard, so keys go on acting there in the folder
        // just opened.
        state.list_has_focus = true;
        select_folder(state, host, *row.node);
        return;
    }
    const PlatformPath path = row.path;  // the row may not survive a re-entrant message
    show_reveal(host, path);
}

}  // namespace vesk::ui

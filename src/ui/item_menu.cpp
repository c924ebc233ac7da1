/*
 * Describes one item as an ItemTarget, decides which actions it allows and runs the chosen one.
 * The menu and the shortcuts for copying a path and showing properties meet in run_item_action,
 * which works out the entries again, so both obey the same conditions. A target is a snapshot
 * taken from a list or tree row, while the rows themselves can change as long as a menu is open.
 */
#include "ui/item_menu.h"

#include <algorithm>

#include "ui/app_state.h"
#include "ui/commands.h"
#include "ui/folder_views.h"
#include "ui/recycle.h"
#include "ui/results_views.h"

namespace vesk::ui {
namespace {

// Trailing separators are skipped first: for "C:\data\" end stops at 7 and start at 3, which gives
// "data". A path of separators alone gives an empty name, and item_menu_entries then disables Copy
// name.
PlatformPath last_name(const PlatformPath& path) {
    std::size_t end = path.size();
    while (end > 0 && (path[end - 1] == PathChar('\\') || path[end - 1] == PathChar('/'))) --end;
    std::size_t start = end;
    while (start > 0 && path[start - 1] != PathChar('\\') && path[start - 1] != PathChar('/')) --start;
    return path.substr(start, end - start);
}

// Whether the target still is what the state shows: a box or menu pumps messages, and a rescan or a
// removal meanwhile may have replaced the rows.
bool still_listed(const AppState& state, const ItemTarget& target) {
    if (!target.list_row) return true;
    return *target.list_row < state.list_rows.size() &&
           state.list_rows[*target.list_row].path == target.item.path;
}

void report(WindowHost& host, const Result<void>& done, std::string_view caption) {
    // The call may have outlasted the window, and then there is nothing left to show an error on.
    if (!done && !host.window_closed()) host.show_error(caption, done.error().message);
}

std::optional<ItemTarget> selected_target(const AppState& state) {
    if (!shows_results(state)) return std::nullopt;
    // The list's selection counts only while the list has the focus; otherwise, or when nothing is
    // selected there, the tree's selection is used.
    if (state.list_has_focus && state.list_selection) return list_row_target(state, *state.list_selection);
    if (!state.tree_selection) return std::nullopt;
    const auto row = std::find_if(state.tree_rows.begin(), state.tree_rows.end(),
                                  [&](const TreeRow& r) { return r.node == *state.tree_selection; });
    // A selected node without a row, for example below a collapsed folder, gives no target.
    if (row == state.tree_rows.end()) return std::nullopt;
    return tree_row_target(state, static_cast<std::uint64_t>(row - state.tree_rows.begin()));
}

}  // namespace

std::optional<ItemTarget> list_row_target(const AppState& state, std::uint64_t row) {
    // A type is no item on disk.
    if (!state.tree || row >= state.list_rows.size() || state.views.current == ResultsView::Types)
        return std::nullopt;
    const ListRow& r = state.list_rows[row];
    // A row of the largest files sits in a folder of its own, not in the folder in view: its names are
    // the ones the shell is asked to confirm, so they must be that file's.
    ItemTarget t{recycle_item(*state.tree, row_folder(state, r), r), r.is_folder, std::nullopt, row};
    // The node is set only for a folder that the tree still holds, so a target with a node can be
    // passed to select_folder.
    if (r.is_folder && r.node && state.tree->node(*r.node)) t.node = r.node;
    return t;
}

std::optional<ItemTarget> tree_row_target(const AppState& state, std::uint64_t row) {
    if (!state.tree || row >= state.tree_rows.size()) return std::nullopt;
    const NodeId node = state.tree_rows[row].node;
    if (!state.tree->node(node)) return std::nullopt;
    ItemTarget t;
    t.item.path = node_path(*state.tree, node);
    // Collects names upwards and leaves out the root: for b inside a the loop gives b, a, and the
    // reversal below makes it a, b. The root's own row ends with no names.
    for (std::optional<NodeId> id = node; id && *id != state.tree->root && state.tree->node(*id);
         id = parent_of(*state.tree, *id))
        t.item.names.emplace_back(state.tree->nodes[*id].name());
    std::reverse(t.item.names.begin(), t.item.names.end());
    t.is_folder = true;
    t.node = node;
    // list_row stays unset, which is what disables Recycle for tree rows.
    return t;
}

std::vector<ItemMenuEntry> item_menu_entries(const AppState& state, const ItemTarget& target) {
    const bool results = shows_results(state);
    const bool has_path = results && !target.item.path.empty();
    // Recycling goes through the list's own path, which moves the selected row.
    const bool recyclable = has_path && target.list_row.has_value();
    // Open needs a node to go to or a file to hand to the host; a folder without a node offers
    // neither, so its entry is disabled.
    return {
        {MENU_OPEN, "Open", target.node ? "Enter" : "", has_path && (target.node || !target.is_folder),
         false},
        {MENU_REVEAL, std::string(MENU_REVEAL_LABEL), "Ctrl+Enter", has_path, false},
        {MENU_COPY_PATH, "Copy path", "Ctrl+C", has_path, true},
        {MENU_COPY_NAME, "Copy name", "", has_path && !last_name(target.item.path).empty(), false},
        {MENU_RECYCLE, std::string(MENU_RECYCLE_LABEL), "Delete", recyclable, true},
        {MENU_PROPERTIES, "Properties", "Alt+Enter", has_path, true},
    };
}

void show_item_menu(AppState& state, WindowHost& host, const ItemTarget& target, std::int32_t x,
                    std::int32_t y) {
    const std::vector<ItemMenuEntry> entries = item_menu_entries(state, target);
    const std::uint32_t choice = host.show_item_menu(x, y, entries);
    // The window can be closed while the menu is open, so this is checked before the state is used
    // again.
    if (host.window_closed()) return;
    run_item_action(state, host, target, choice);
}

void run_item_action(AppState& state, WindowHost& host, const ItemTarget& target, std::uint32_t id) {
    // Worked out again because the state may have changed since the menu was built, and because
    // the shortcuts come here without any menu. An id that matches no entry is ignored.
    const std::vector<ItemMenuEntry> entries = item_menu_entries(state, target);
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [&](const ItemMenuEntry& e) { return e.id == id; });
    if (entry == entries.end() || !entry->enabled || !still_listed(state, target)) return;
    switch (id) {
        case MENU_OPEN:
            if (target.node) {
                select_folder(state, host, *target.node);
                return;
            }
            report(host, host.open_item(target.item), "Couldn't open it");
            return;
        case MENU_REVEAL:
            show_reveal(host, target.item.path);
            return;
        case MENU_COPY_PATH:
            report(host, host.copy_to_clipboard(target.item.path), "Couldn't copy the path");
            return;
        case MENU_COPY_NAME:
            report(host, host.copy_to_clipboard(last_name(target.item.path)), "Couldn't copy the name");
            return;
        case MENU_RECYCLE:
            // run_command is not told which item is meant, so the target's row must be the
            // selected one before it runs.
            if (target.list_row && state.list_selection != target.list_row) {
                state.list_selection = target.list_row;
                host.invalidate();
            }
            run_command(state, host, ButtonId::Recycle);
            return;
        case MENU_PROPERTIES:
            report(host, host.show_item_properties(target.item), "Couldn't show the properties");
            return;
        default:
            return;
    }
}

void show_tree_row_menu(AppState& state, WindowHost& host, std::uint64_t row, std::int32_t x,
                        std::int32_t y) {
    if (const auto target = tree_row_target(state, row)) show_item_menu(state, host, *target, x, y);
}

void copy_selected_path(AppState& state, WindowHost& host) {
    if (const auto target = selected_target(state)) run_item_action(state, host, *target, MENU_COPY_PATH);
}

void show_selected_properties(AppState& state, WindowHost& host) {
    if (const auto target = selected_target(state)) run_item_action(state, host, *target, MENU_PROPERTIES);
}

}  // namespace vesk::ui

#include "ui/view_place.h"

#include <algorithm>

#include "ui/folder_views.h"
#include "ui/results_views.h"
#include "ui/scroll.h"

namespace vesk::ui {
namespace {

FolderNames names_of(const ScanTree& tree, NodeId id) {
    FolderNames names;
    for (std::optional<NodeId> at = id; at && *at != tree.root; at = parent_of(tree, *at)) {
        const Node* node = tree.node(*at);
        if (!node) return {};
        names.emplace_back(node->name());
    }
    std::reverse(names.begin(), names.end());
    return names;
}

// The child of `parent` named exactly `name`.
std::optional<NodeId> child_named(const ScanTree& tree, NodeId parent, std::string_view name) {
    const Node* node = tree.node(parent);
    if (!node) return std::nullopt;
    for (NodeId child : node->children) {
        const Node* c = tree.node(child);
        if (c && c->name() == name) return child;
    }
    return std::nullopt;
}

// The folder at exactly `names`, if it is there.
std::optional<NodeId> exact_folder(const ScanTree& tree, const FolderNames& names) {
    NodeId at = tree.root;
    for (const std::string& name : names) {
        const std::optional<NodeId> next = child_named(tree, at, name);
        if (!next) return std::nullopt;
        at = *next;
    }
    return at;
}

}  // namespace

ViewPlace view_place(const AppState& state) {
    ViewPlace place;
    const ResultsViews& views = state.views;
    const bool folders_shown = views.current == ResultsView::Folders;
    place.list_has_focus = state.list_has_focus;
    place.tree_scroll = state.tree_scroll;
    place.view = views.current;
    place.filter = views.filter;
    // Another view holds the list now; the folder list waits in the views, as it was.
    const ListRows& folder_rows = folders_shown ? state.list_rows : views.folder_rows;
    const std::optional<std::uint64_t> selection =
        folders_shown ? state.list_selection : views.folder_selection;
    place.list_scroll = folders_shown ? state.list_scroll : views.folder_scroll;
    if (!state.tree) return place;
    const ScanTree& tree = *state.tree;
    place.folder_in_view = names_of(tree, state.folder_in_view);
    for (NodeId id : state.expanded)
        if (tree.node(id)) place.expanded.push_back(names_of(tree, id));
    if (selection && *selection < folder_rows.size()) {
        const ListRow row = folder_rows[*selection];
        place.list_selection = ViewPlace::Row{row.name, row.is_folder};
    }
    return place;
}

NodeId find_folder(const ScanTree& tree, const FolderNames& names) {
    NodeId at = tree.root;
    for (const std::string& name : names) {
        const std::optional<NodeId> next = child_named(tree, at, name);
        if (!next) break;
        at = *next;
    }
    return at;
}

void restore_view_place(AppState& state, WindowHost& host, const ViewPlace& place) {
    if (!state.tree) return;
    const ScanTree& tree = *state.tree;
    for (const FolderNames& names : place.expanded)
        if (const std::optional<NodeId> id = exact_folder(tree, names)) state.expanded.insert(*id);
    const NodeId folder = find_folder(tree, place.folder_in_view);
    const bool same_folder = exact_folder(tree, place.folder_in_view).has_value();

    // From the old offsets, so that bringing the folder's row into view moves the tree as little as
    // it must.
    state.tree_scroll = place.tree_scroll;
    rebuild_tree_rows(state);
    select_folder(state, host, folder);
    state.list_has_focus = place.list_has_focus;

    if (same_folder) {  // else another folder's list: its top, nothing selected
        set_list_scroll(state, place.list_scroll);
        clamp_scrolls(state);
        for (std::uint64_t i = 0; place.list_selection && i < state.list_rows.size(); ++i) {
            if (state.list_rows.name_at(i) != place.list_selection->name) continue;
            if (state.list_rows[i].is_folder != place.list_selection->is_folder) continue;
            state.list_selection = i;
            ensure_list_row_visible(state, i);
            break;
        }
    }
    if (place.view != ResultsView::Folders) show_view(state, place.view);
    if (!place.filter.empty()) set_filter(state, host, place.filter);
    host.invalidate();
}

}  // namespace vesk::ui

#include "ui/folder_views.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "core/unicode.h"
#include "ui/commands.h"
#include "ui/layout.h"
#include "ui/scroll.h"

namespace vesk::ui {
namespace {

constexpr char kListError[] = "Couldn't list the files in this folder.";

Rect pane_rows(const AppState& state, bool list) {
    const Layout layout = compute_layout(state, state.client_width, state.client_height);
    return list ? layout.list_rows : layout.tree_rows;
}

int compare_bytes(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

void sort_list_rows(std::span<ListRow> rows, ListColumn column, bool descending) {
    // Lower-case keys are made once per row, not once per comparison.
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const ListRow& r : rows) keys.push_back(to_lower_full(r.name));
    const auto name_order = [&](std::size_t a, std::size_t b) {
        if (int c = compare_bytes(keys[a], keys[b]); c != 0) return c;
        return compare_bytes(rows[a].name, rows[b].name);
    };
    // The primary key: negative, zero or positive.
    const auto primary = [&](std::size_t a, std::size_t b) -> int {
        const ListRow &x = rows[a], &y = rows[b];
        switch (column) {
            case ListColumn::Name:
                return name_order(a, b);
            case ListColumn::Size:
                return x.size < y.size ? -1 : x.size > y.size ? 1 : 0;
            case ListColumn::PercentOfParent: {
                // NaN below every number; two NaNs are equal.
                const bool xn = std::isnan(x.percent), yn = std::isnan(y.percent);
                if (xn || yn) return xn == yn ? 0 : xn ? -1 : 1;
                return x.percent < y.percent ? -1 : x.percent > y.percent ? 1 : 0;
            }
            case ListColumn::Items:
                break;
        }
        const std::uint64_t xi = x.items.value_or(0), yi = y.items.value_or(0);
        return xi < yi ? -1 : xi > yi ? 1 : 0;
    };
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        int c = primary(a, b);
        if (descending) c = -c;
        if (c == 0 && column != ListColumn::Name) c = name_order(a, b);
        return c < 0;
    });
    std::vector<ListRow> sorted;
    sorted.reserve(rows.size());
    for (std::size_t i : order) sorted.push_back(std::move(rows[i]));
    std::move(sorted.begin(), sorted.end(), rows.begin());
}

bool same_path(PlatformPathView a, PlatformPathView b) {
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
    if (rooted(a) != rooted(b)) return false;
    for (;;) {
        const PlatformPathView x = next(a), y = next(b);
        if (x != y) return false;
        if (x.empty()) return true;
    }
}

void rebuild_tree_rows(AppState& state) {
    state.tree_rows.clear();
    if (!state.tree) return;
    const ScanTree& tree = *state.tree;
    std::vector<std::pair<NodeId, std::uint64_t>> stack{{tree.root, 0}};
    while (!stack.empty() && state.tree_rows.size() < MAX_TREE_ROWS) {
        const auto [id, depth] = stack.back();
        stack.pop_back();
        const Node* node = tree.node(id);
        if (!node) continue;
        if (node->children.empty()) {
            state.tree_rows.push_back({id, depth, false, false});
            continue;
        }
        const bool open = state.expanded.contains(id);
        state.tree_rows.push_back({id, depth, true, open});
        if (!open) continue;
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            if (*it < tree.nodes.size()) stack.push_back({*it, depth + 1});
    }
}

void clamp_scrolls(AppState& state) {
    const Layout layout = compute_layout(state, state.client_width, state.client_height);
    set_tree_scroll(state, clamp_scroll(state.tree_scroll, state.tree_rows.size(), tree_row_height(state.dpi),
                                        layout.tree_rows));
    set_list_scroll(state, clamp_scroll(state.list_scroll, state.list_rows.size(), list_row_height(state.dpi),
                                        layout.list_rows));
}

void ensure_list_row_visible(AppState& state, std::uint64_t index) {
    const Rect rows = pane_rows(state, true);
    if (rows.height() <= 0) return;
    set_list_scroll(state, scroll_into_view(index, state.list_rows.size(), list_row_height(state.dpi), rows,
                                            state.list_scroll));
}

void ensure_tree_node_visible(AppState& state, NodeId node) {
    const auto it = std::find_if(state.tree_rows.begin(), state.tree_rows.end(),
                                 [node](const TreeRow& r) { return r.node == node; });
    if (it == state.tree_rows.end()) return;
    const Rect rows = pane_rows(state, false);
    if (rows.height() <= 0) return;
    const auto index = static_cast<std::uint64_t>(it - state.tree_rows.begin());
    set_tree_scroll(state, scroll_into_view(index, state.tree_rows.size(), tree_row_height(state.dpi), rows,
                                            state.tree_scroll));
}

void load_folder_list(AppState& state, const FileSystem& fs, NodeId node) {
    if (!state.tree) return;
    const ScanTree& tree = *state.tree;
    const Node* folder = tree.node(node);
    if (!folder) return;

    std::vector<DirEntry> files;
    ReadDirResult listing = fs.list_files(folder->path);
    if (listing) {
        files = std::move(listing).value();
        state.list_error.reset();
    } else {
        state.list_error = kListError;
    }

    std::vector<ListRow> rows;
    rows.reserve(folder->children.size() + files.size());
    for (NodeId id : folder->children) {
        const Node* child = tree.node(id);
        if (!child) continue;
        rows.push_back(ListRow{id, items(*child), child->name, child->path, child->size,
                               share_of_parent(child->size, folder->size), true});
    }
    for (DirEntry& f : files)
        rows.push_back(ListRow{std::nullopt, std::nullopt, std::move(f.name), std::move(f.path), f.size,
                               share_of_parent(f.size, folder->size), false});
    sort_list_rows(rows, state.sort_column, state.sort_descending);
    state.list_rows = std::move(rows);
    state.list_selection.reset();
    state.hover = HitTarget::nothing();
    clamp_scrolls(state);
}

void select_folder(AppState& state, WindowHost& host, NodeId node) {
    if (!state.tree || !state.tree->node(node)) return;
    for (std::optional<NodeId> up = parent_of(*state.tree, node); up; up = parent_of(*state.tree, *up))
        state.expanded.insert(*up);
    const bool changed = node != state.folder_in_view;
    state.folder_in_view = node;
    state.tree_selection = node;
    if (changed) {
        set_list_scroll(state, 0);
        load_folder_list(state, *host.file_system(), node);
    }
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
    state.expanded.erase(node);
    expansion_changed(state, host);
}

void set_sort(AppState& state, WindowHost& host, ListColumn column) {
    if (column == state.sort_column) {
        state.sort_descending = !state.sort_descending;
    } else {
        state.sort_column = column;
        state.sort_descending = column != ListColumn::Name;
    }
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
    sort_list_rows(state.list_rows, state.sort_column, state.sort_descending);
    state.list_selection.reset();
    if (selected_node || selected_path) {
        for (std::size_t i = 0; i < state.list_rows.size(); ++i) {
            const ListRow& row = state.list_rows[i];
            const bool same = selected_node ? row.is_folder && row.node == selected_node
                                            : !row.is_folder && same_path(row.path, *selected_path);
            if (same) {
                state.list_selection = i;
                ensure_list_row_visible(state, i);
                break;
            }
        }
    }
    const Rect rows = pane_rows(state, true);
    set_list_scroll(
        state, clamp_scroll(state.list_scroll, state.list_rows.size(), list_row_height(state.dpi), rows));
    state.hover = HitTarget::nothing();
    host.invalidate();
}

void open_list_row(AppState& state, WindowHost& host, std::uint64_t index) {
    if (index >= state.list_rows.size()) return;
    const ListRow& row = state.list_rows[index];
    if (row.is_folder && row.node) {
        state.list_has_focus = true;
        select_folder(state, host, *row.node);
        return;
    }
    const PlatformPath path = row.path;  // the row may not survive a re-entrant message
    show_reveal(host, path);
}

}  // namespace vesk::ui

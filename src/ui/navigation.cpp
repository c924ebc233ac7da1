#include "ui/navigation.h"

#include <algorithm>

#include "ui/app_state.h"
#include "ui/folder_views.h"
#include "ui/window_host.h"

namespace vesk::ui {
namespace {

// Whether the folder is still reachable from the root: a folder moved to the Recycle Bin keeps its
// node, but its parent no longer lists it.
bool in_tree(const ScanTree& tree, NodeId id) {
    if (!tree.node(id)) return false;
    while (id != tree.root) {
        const std::optional<NodeId> up = parent_of(tree, id);
        if (!up) return false;
        const std::vector<ChildId>& children = tree.nodes[*up].children;
        if (std::find(children.begin(), children.end(), id) == children.end()) return false;
        id = *up;
    }
    return true;
}

// After a move from folder `from` up to the folder in view, selects the row on the way back down to
// `from`: the folder the eye looks for, as in Explorer. Nothing when `from` is not below it.
void select_row_toward(AppState& state, WindowHost& host, NodeId from) {
    std::optional<NodeId> child = from;
    while (child && parent_of(*state.tree, *child) != state.folder_in_view)
        child = parent_of(*state.tree, *child);
    if (!child || *child == state.folder_in_view) return;
    // Folder rows are among the rows made whole, so no file's row is made to look.
    const std::span<const std::uint32_t> order = state.list_rows.order();
    const std::span<const ListRow> whole = state.list_rows.whole_rows();
    for (std::uint64_t i = 0; i < order.size(); ++i) {
        if (order[i] < whole.size() && whole[order[i]].node == child) {
            state.list_selection = i;
            ensure_list_row_visible(state, i);
            host.invalidate();
            return;
        }
    }
}

// Opens a folder taken from the history without writing the history: the entry is current already,
// so the visit that select_folder records is none.
template <class Step>
void step_through_history(AppState& state, WindowHost& host, Step step) {
    if (!state.tree) return;
    const NavigationHistory before = state.keyboard.navigation;
    while (const std::optional<NodeId> next = step(state.keyboard.navigation)) {
        if (*next == state.folder_in_view || !in_tree(*state.tree, *next)) continue;
        const NodeId from = state.folder_in_view;
        select_folder(state, host, *next);
        if (state.folder_in_view == *next) select_row_toward(state, host, from);
        return;
    }
    state.keyboard.navigation = before;  // nothing to go to: stay where the history was
}

}  // namespace

void NavigationHistory::visit(NodeId from, NodeId to) {
    if (entries_.empty()) entries_.push_back(from);
    if (entries_[at_] == to) return;
    entries_.resize(at_ + 1);
    entries_.push_back(to);
    if (entries_.size() > NAVIGATION_LIMIT)
        entries_.erase(entries_.begin(),
                       entries_.begin() + static_cast<std::ptrdiff_t>(entries_.size() - NAVIGATION_LIMIT));
    at_ = entries_.size() - 1;
}

std::optional<NodeId> NavigationHistory::back() {
    if (at_ == 0 || entries_.empty()) return std::nullopt;
    return entries_[--at_];
}

std::optional<NodeId> NavigationHistory::forward() {
    if (at_ + 1 >= entries_.size()) return std::nullopt;
    return entries_[++at_];
}

void NavigationHistory::clear() noexcept {
    entries_.clear();
    at_ = 0;
}

void go_to_parent(AppState& state, WindowHost& host) {
    if (!state.tree) return;
    const NodeId from = state.folder_in_view;
    if (from == state.tree->root) return;
    const std::optional<NodeId> up = parent_of(*state.tree, from);
    if (!up) return;
    select_folder(state, host, *up);
    if (state.folder_in_view == *up) select_row_toward(state, host, from);
}

void go_back(AppState& state, WindowHost& host) {
    step_through_history(state, host, [](NavigationHistory& h) { return h.back(); });
}

void go_forward(AppState& state, WindowHost& host) {
    step_through_history(state, host, [](NavigationHistory& h) { return h.forward(); });
}

}  // namespace vesk::ui

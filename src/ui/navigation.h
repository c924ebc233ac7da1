#pragma once
// Going up, back and forward between folders, as Explorer's Alt+Up, Alt+Left and Alt+Right do: the
// folders viewed are remembered by node id, a bounded list that starts afresh with every tree.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/node_id.h"

namespace vesk::ui {

struct AppState;
class WindowHost;

// The most folders remembered; the oldest are forgotten first.
inline constexpr std::size_t NAVIGATION_LIMIT = 100;

class NavigationHistory {
public:
    // The folder in view changed from `from` to `to` by the user's choice: `to` becomes the current
    // entry and whatever was forward of the current entry is forgotten.
    void visit(NodeId from, NodeId to);
    // The entry before (after) the current one, which becomes current; none at either end.
    std::optional<NodeId> back();
    std::optional<NodeId> forward();
    void clear() noexcept;

    std::span<const NodeId> entries() const noexcept { return entries_; }
    std::size_t current() const noexcept { return at_; }

private:
    std::vector<NodeId> entries_;
    std::size_t at_ = 0;
};

// Backspace and Alt+Up: opens the parent of the folder in view with the folder it came from selected
// in the list. Nothing at the root.
void go_to_parent(AppState& state, WindowHost& host);
// Alt+Left and Alt+Right: the folder viewed before (after) the current one, skipping folders no longer
// in the tree (moved to the Recycle Bin meanwhile).
void go_back(AppState& state, WindowHost& host);
void go_forward(AppState& state, WindowHost& host);

}  // namespace vesk::ui

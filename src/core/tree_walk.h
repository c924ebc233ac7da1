#pragma once
// A depth-first walk over a scanned tree's children lists that a damaged tree cannot lead astray.

#include <cstddef>
#include <vector>

#include "core/scan_tree.h"

namespace vesk {

// Calls enter(id, parent) for every folder below `top`, depth first: each folder before its
// sub-folders, the sub-folders of each in its children list's order; and leave(id, parent) once the
// folder's sub-folders are done. A listed id is followed when it is in range and its folder has not
// been walked yet (`top` counts as walked), and is skipped otherwise: so a damaged list that loops
// back, repeats a folder or holds a wrong id still gives each folder at most one visit, and a sound
// tree gives every folder below `top` exactly one. The way down is kept on a heap stack, so any
// depth is fine. Does nothing when `top` is out of range. `enter` and `leave` must not change the
// tree.
template <class Enter, class Leave>
void walk_below(const ScanTree& tree, NodeId top, Enter&& enter, Leave&& leave) {
    if (top >= tree.nodes.size()) return;
    struct Frame {
        NodeId id;
        std::size_t next;  // the position in its children list to look at next
    };
    std::vector<bool> walked(tree.nodes.size());
    walked[top] = true;
    std::vector<Frame> stack{{top, 0}};
    while (!stack.empty()) {
        Frame& at = stack.back();
        const std::vector<ChildId>& children = tree.nodes[at.id].children;
        while (at.next < children.size() &&
               (children[at.next] >= tree.nodes.size() || walked[children[at.next]]))
            ++at.next;
        if (at.next == children.size()) {
            const NodeId done = at.id;
            stack.pop_back();
            if (!stack.empty()) leave(done, stack.back().id);
            continue;
        }
        const NodeId child = children[at.next++];
        const NodeId parent = at.id;
        walked[child] = true;
        enter(child, parent);
        stack.push_back({child, 0});  // `at` is not used past this point
    }
}

}  // namespace vesk

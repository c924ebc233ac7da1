#pragma once
// A depth-first walk over a scanned tree's children lists that a damaged tree cannot lead astray.

#include <cstddef>
#include <vector>

#include "core/scan_tree.h"

namespace vesk {

// Whether `parent` listing `child` is a sound link: the child is in range, its id is above its
// parent's (every builder appends a folder after its parent) and it names `parent` as its parent.
// Each folder then has at most one parent that may list it, and following such links can never
// come back to a folder on the way.
inline bool is_sound_child(const ScanTree& tree, NodeId parent, NodeId child) {
    return child < tree.nodes.size() && child > parent && tree.nodes[child].parent() == parent;
}

// Calls enter(id, parent) for every folder below `top`, depth first: each folder before its
// sub-folders, the sub-folders of each in its children list's order; and leave(id, parent) once the
// folder's sub-folders are done. Only sound links (is_sound_child) are followed, and a folder listed
// twice only the first time: so a damaged list that loops back, repeats a folder or holds a wrong id
// still gives each folder at most one visit, and a sound tree gives every folder below `top` exactly
// one. The way down is kept on a heap stack, so any depth is fine. Does nothing when `top` is out of
// range. `enter` and `leave` must not change the tree.
template <class Enter, class Leave>
void walk_below(const ScanTree& tree, NodeId top, Enter&& enter, Leave&& leave) {
    if (top >= tree.nodes.size()) return;
    struct Frame {
        NodeId id;
        std::size_t next;  // the position in its children list to look at next
    };
    std::vector<bool> walked(tree.nodes.size());
    std::vector<Frame> stack{{top, 0}};
    while (!stack.empty()) {
        Frame& at = stack.back();
        const std::vector<ChildId>& children = tree.nodes[at.id].children;
        while (at.next < children.size() &&
               (!is_sound_child(tree, at.id, children[at.next]) || walked[children[at.next]]))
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

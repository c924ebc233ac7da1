/*
 * Turns the tree's recorded ids into a list ordered by path or a lookup by node id, skipping ids
 * outside the node table.
 */
#include "cli/unreadable_folders.h"

#include <algorithm>
#include <utility>

namespace vesk::cli {

std::vector<NodeId> unreadable_folders(const ScanTree& tree) {
    std::vector<std::pair<PlatformPath, NodeId>> found;
    for (const NodeId id : tree.unreadable_ids)
        if (id < tree.nodes.size() && id != tree.root) found.emplace_back(node_path(tree, id), id);
    // Pairs compare by path and then id, so repeats of an id become neighbours and the loop below
    // can drop them.
    std::sort(found.begin(), found.end());
    std::vector<NodeId> ids;
    ids.reserve(found.size());
    for (const auto& [path, id] : found)
        if (ids.empty() || ids.back() != id) ids.push_back(id);
    return ids;
}

std::vector<bool> unreadable_marks(const ScanTree& tree) {
    std::vector<bool> marks(tree.nodes.size());
    for (const NodeId id : tree.unreadable_ids)
        if (id < marks.size()) marks[id] = true;
    return marks;
}

}  // namespace vesk::cli

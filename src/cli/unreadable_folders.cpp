#include "cli/unreadable_folders.h"

#include <algorithm>

namespace vesk::cli {

std::vector<PlatformPath> unreadable_paths(const ScanTree& tree) {
    std::vector<PlatformPath> paths;
    for (const NodeId id : tree.unreadable_ids)
        if (id < tree.nodes.size() && id != tree.root) paths.push_back(node_path(tree, id));
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

std::vector<bool> unreadable_marks(const ScanTree& tree) {
    std::vector<bool> marks(tree.nodes.size());
    for (const NodeId id : tree.unreadable_ids)
        if (id < marks.size()) marks[id] = true;
    return marks;
}

}  // namespace vesk::cli

/*
 * Stamps a built tree with its root's identity, totals and elapsed time, then copies the totals
 * into the progress record so that the two agree.
 */
#include "core/finish_tree.h"

#include <utility>

#include "core/saturating.h"

namespace vesk {

void finish_tree(ScanTree& tree, TreeRoot root, std::chrono::steady_clock::time_point started,
                 ScanProgress& progress) {
    Node& top = tree.nodes.at(tree.root);
    top.set_name(root.name);
    tree.root_path = std::move(root.path);
    tree.join_rule = root.join;
    std::uint64_t files = 0;
    for (const Node& n : tree.nodes) files = sat_add(files, n.file_count);
    tree.total_files = files;
    // The root is a node but not counted as a folder; the subtraction relies on at least that node
    // being present.
    tree.total_folders = tree.nodes.size() - 1;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    tree.elapsed_ms = ms.count() < 0 ? 0 : static_cast<std::uint64_t>(ms.count());

    progress.files = tree.total_files;
    progress.folders = tree.total_folders;
    progress.bytes = top.size;
    progress.unreadable = tree.unreadable_folders;
    progress.cancelled = false;
    progress.done = true;
}

}  // namespace vesk

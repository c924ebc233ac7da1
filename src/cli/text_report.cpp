/*
 * Builds the whole report as one string: the totals, then the largest folders, then the unreadable
 * ones. The ranking works on node ids, and shown paths are made only for the ids that get a line.
 * Percentages are taken against the root's size, not against the size of each folder's direct
 * parent.
 */
#include "cli/text_report.h"

#include <algorithm>

#include "cli/escape.h"
#include "cli/shown_path.h"
#include "cli/unreadable_folders.h"
#include "core/format.h"

namespace vesk::cli {

std::vector<NodeId> largest_folders(const ScanTree& tree, std::uint64_t k) {
    std::vector<NodeId> ids;
    ids.reserve(tree.nodes.size());
    for (NodeId id = 0; id < tree.nodes.size(); ++id)
        if (id != tree.root) ids.push_back(id);
    // Paths are made only for equal sizes: most comparisons never need one.
    const auto before = [&](NodeId a, NodeId b) {
        const Node &na = tree.nodes[a], &nb = tree.nodes[b];
        if (na.size != nb.size) return na.size > nb.size;
        // Equal sizes fall back to the path and then the id, so the order is total and
        // partial_sort, which is not stable, still gives one result.
        if (int c = node_path(tree, a).compare(node_path(tree, b)); c != 0) return c < 0;
        return a < b;
    };
    // The minimum is taken in 64 bits, so a huge k is cut to the list's length before the
    // narrowing cast.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(k, ids.size()));
    if (n == 0) return {};
    std::partial_sort(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(n), ids.end(), before);
    ids.resize(n);
    return ids;
}

namespace {

// Text already as wide as the column is kept whole, so a long value shifts its line rather than
// being cut.
std::string pad_left(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

}  // namespace

std::string text_report(const ScanTree& tree, PlatformPathView root_path, std::uint64_t top) {
    const Node* root = tree.node(tree.root);
    const std::uint64_t size = root ? root->size : 0;
    std::string out;
    out += "Folder      ";
    append_escaped_path(out, root_path);
    out += "\nSize        " + format_size(size) + " (" + count_noun(size, "byte", "bytes") + ")";
    out += "\nFiles       " + format_count(tree.total_files);
    out += "\nFolders     " + format_count(tree.total_folders);
    out += "\nUnreadable  " + format_count(tree.unreadable_folders);
    out += "\nElapsed     " + format_elapsed(tree.elapsed_ms) + "\n";

    const std::vector<NodeId> ids = largest_folders(tree, top);
    if (!ids.empty()) {
        out += "\nLargest folders\n";
        for (NodeId id : ids) {
            const Node& n = tree.nodes[id];
            out += pad_left(format_size(n.size), 10) + "  " +
                   pad_left(format_percent(share_of_parent(n.size, size)), 6) + "  ";
            out += shown_node_path(tree, id);
            out.push_back('\n');
        }
    }

    // Where the count is more than the tree can name, the folders it names come first.
    const std::vector<NodeId> unreadable = unreadable_folders(tree);
    if (unreadable.empty()) return out;
    out += "\nUnreadable folders\n";
    const std::size_t shown = std::min(unreadable.size(), UNREADABLE_SHOWN);
    for (std::size_t i = 0; i < shown; ++i) out += "  " + shown_node_path(tree, unreadable[i]) + "\n";
    // Taking the larger number keeps the subtraction below from wrapping. With 14 counted and 12
    // listed, ten are named and the last line says 4 more.
    const std::uint64_t counted = std::max<std::uint64_t>(tree.unreadable_folders, unreadable.size());
    if (counted > shown) out += "  and " + format_count(counted - shown) + " more\n";
    return out;
}

}  // namespace vesk::cli

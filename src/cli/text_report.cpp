#include "cli/text_report.h"

#include <algorithm>

#include "cli/escape.h"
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
        if (int c = node_path(tree, a).compare(node_path(tree, b)); c != 0) return c < 0;
        return a < b;
    };
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(k, ids.size()));
    if (n == 0) return {};
    std::partial_sort(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(n), ids.end(), before);
    ids.resize(n);
    return ids;
}

namespace {

std::string pad_left(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

}  // namespace

std::string text_report(const ScanTree& tree, std::string_view root_path_text, std::uint64_t top) {
    const Node* root = tree.node(tree.root);
    const std::uint64_t size = root ? root->size : 0;
    std::string out;
    // Paths are shown with their control characters escaped, but not their backslashes: those
    // separate the components of every Windows path, and the JSON output gives names exactly.
    out += "Folder      ";
    append_escaped(out, root_path_text);
    out += "\nSize        " + format_size(size) + " (" + count_noun(size, "byte", "bytes") + ")";
    out += "\nFiles       " + format_count(tree.total_files);
    out += "\nFolders     " + format_count(tree.total_folders);
    out += "\nUnreadable  " + format_count(tree.unreadable_folders);
    out += "\nElapsed     " + format_elapsed(tree.elapsed_ms) + "\n";

    const std::vector<NodeId> ids = largest_folders(tree, top);
    if (ids.empty()) return out;
    out += "\nLargest folders\n";
    for (NodeId id : ids) {
        const Node& n = tree.nodes[id];
        out += pad_left(format_size(n.size), 10) + "  " +
               pad_left(format_percent(share_of_parent(n.size, size)), 6) + "  ";
        append_escaped(out, path_to_text(node_path(tree, id)));
        out.push_back('\n');
    }
    return out;
}

}  // namespace vesk::cli

#include "core/scan_tree.h"

#include <algorithm>

#include "core/saturating.h"
#include "core/unicode.h"

namespace vesk {

std::uint64_t items(const Node& node) { return sat_add(node.children.size(), node.file_count); }

double share_of_parent(std::uint64_t child_size, std::uint64_t parent_size) {
    if (parent_size == 0) return 0.0;
    return static_cast<double>(child_size) / static_cast<double>(parent_size) * 100.0;
}

void roll_up(std::vector<Node>& nodes) {
    for (Node& n : nodes) n.size = n.own_size;
    for (std::size_t id = nodes.size(); id-- > 0;) {
        std::uint64_t sum = 0;
        for (NodeId child : nodes[id].children)
            if (child < nodes.size()) sum = sat_add(sum, nodes[child].size);
        nodes[id].size = sat_add(sum, nodes[id].size);
    }
}

void sort_children(std::vector<Node>& nodes) {
    std::vector<std::string> keys;
    keys.reserve(nodes.size());
    for (const Node& n : nodes) keys.push_back(sort_key(n.name));

    // Out-of-range ids stay in the list (readers skip them) and go last.
    const auto before = [&](NodeId a, NodeId b) {
        const bool a_in = a < nodes.size(), b_in = b < nodes.size();
        if (!a_in || !b_in) return a_in > b_in || (!a_in && !b_in && a < b);
        const Node &na = nodes[a], &nb = nodes[b];
        if (na.size != nb.size) return na.size > nb.size;
        if (int c = keys[a].compare(keys[b]); c != 0) return c < 0;
        if (int c = na.name.compare(nb.name); c != 0) return c < 0;
        return a < b;
    };
    for (Node& n : nodes)
        if (n.children.size() >= 2) std::sort(n.children.begin(), n.children.end(), before);
}

PlatformPath node_path(const std::vector<Node>& nodes, NodeId root, const PlatformPath& root_path,
                       JoinRule join, NodeId id) {
    if (id >= nodes.size()) return {};
    std::vector<NodeId> chain;  // from `id` up to, not including, the root
    for (NodeId at = id; at != root;) {
        chain.push_back(at);
        const std::optional<NodeId> parent = nodes[at].parent;
        if (!parent || *parent >= at) break;  // see parent_of: each step up lowers the id
        at = *parent;
    }
    PlatformPath path = root_path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node& n = nodes[*it];
        if (!n.units.empty()) {
            join(path, n.units);
        } else {
#ifdef _WIN32
            join(path, path_from_text(n.name));
#else
            join(path, n.name);  // a well-formed name is its own bytes: no copy
#endif
        }
    }
    return path;
}

PlatformPath node_path(const ScanTree& tree, NodeId id) {
    return node_path(tree.nodes, tree.root, tree.root_path, tree.join_rule, id);
}

std::optional<NodeId> parent_of(const ScanTree& tree, NodeId id) {
    const Node* n = tree.node(id);
    if (!n || !n->parent || *n->parent >= id) return std::nullopt;
    return n->parent;
}

namespace {

// Subtracts `bytes` from the size of `from` and of every ancestor.
void subtract_along_parents(ScanTree& tree, NodeId from, std::uint64_t bytes) {
    if (Node* n = tree.node(from)) n->size = sat_sub(n->size, bytes);
    for (std::optional<NodeId> id = parent_of(tree, from); id; id = parent_of(tree, *id))
        tree.nodes[*id].size = sat_sub(tree.nodes[*id].size, bytes);
}

struct SubtreeCounts {
    std::uint64_t folders = 0;
    std::uint64_t files = 0;
};

// The folders and files of the subtree under `top`, found through the children lists, as a rescan of
// what is left would count them. Each node counts once even if a damaged list repeats or loops back
// to it, so the walk is linear in the node count.
SubtreeCounts count_subtree(const ScanTree& tree, NodeId top) {
    SubtreeCounts counts;
    std::vector<bool> seen(tree.nodes.size());
    std::vector<NodeId> stack{top};
    seen[top] = true;
    while (!stack.empty()) {
        const Node& n = tree.nodes[stack.back()];
        stack.pop_back();
        counts.folders = sat_add(counts.folders, 1);
        counts.files = sat_add(counts.files, n.file_count);
        for (NodeId child : n.children) {
            if (child >= tree.nodes.size() || seen[child]) continue;
            seen[child] = true;
            stack.push_back(child);
        }
    }
    return counts;
}

}  // namespace

void remove_file_bytes(ScanTree& tree, NodeId folder, std::uint64_t bytes) {
    subtract_along_parents(tree, folder, bytes);
    if (Node* n = tree.node(folder)) {
        // The file's bytes were the folder's own: size stays own_size plus the children's sizes.
        n->own_size = sat_sub(n->own_size, bytes);
        n->file_count = sat_sub(n->file_count, 1);
    }
    tree.total_files = sat_sub(tree.total_files, 1);
}

void detach_folder(ScanTree& tree, NodeId id, std::uint64_t bytes, NodeId folder_in_view) {
    if (id >= tree.nodes.size() || id == tree.root || id == folder_in_view) return;
    const std::optional<NodeId> parent_id = parent_of(tree, id);
    if (!parent_id || std::erase(tree.nodes[*parent_id].children, id) == 0) return;

    const SubtreeCounts removed = count_subtree(tree, id);
    subtract_along_parents(tree, *parent_id, bytes);
    tree.total_files = sat_sub(tree.total_files, removed.files);
    tree.total_folders = sat_sub(tree.total_folders, removed.folders);
}

}  // namespace vesk

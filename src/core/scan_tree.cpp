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

namespace {

// Subtracts `bytes` from the size of `from` and of every ancestor, up to MAX_WALK_STEPS nodes.
void subtract_along_parents(ScanTree& tree, NodeId from, std::uint64_t bytes) {
    std::optional<NodeId> id = from;
    for (std::uint64_t steps = 0; id && steps < MAX_WALK_STEPS; ++steps) {
        Node* n = tree.node(*id);
        if (!n) return;
        n->size = sat_sub(n->size, bytes);
        id = n->parent;
    }
}

}  // namespace

void remove_file_bytes(ScanTree& tree, NodeId folder, std::uint64_t bytes) {
    subtract_along_parents(tree, folder, bytes);
    if (Node* n = tree.node(folder)) n->file_count = sat_sub(n->file_count, 1);
    tree.total_files = sat_sub(tree.total_files, 1);
}

void detach_folder(ScanTree& tree, NodeId id, std::uint64_t bytes, NodeId folder_in_view) {
    if (id >= tree.nodes.size() || id == tree.root || id == folder_in_view) return;

    std::uint64_t node_count = 0, file_count = 0, steps = 0;
    std::vector<NodeId> stack{id};
    while (!stack.empty() && steps < MAX_WALK_STEPS) {
        const NodeId cur = stack.back();
        stack.pop_back();
        const Node* n = tree.node(cur);
        if (!n) continue;
        ++steps;
        node_count = sat_add(node_count, 1);
        file_count = sat_add(file_count, n->file_count);
        stack.insert(stack.end(), n->children.begin(), n->children.end());
    }

    const std::optional<NodeId> parent_id = tree.nodes[id].parent;
    Node* parent = parent_id ? tree.node(*parent_id) : nullptr;
    if (!parent) return;
    const auto removed = std::erase(parent->children, id);
    if (removed == 0) return;

    subtract_along_parents(tree, *parent_id, bytes);
    tree.total_files = sat_sub(tree.total_files, file_count);
    tree.total_folders = sat_sub(tree.total_folders, node_count);
}

}  // namespace vesk

#include "core/scan_tree.h"

#include <algorithm>
#include <stdexcept>

#include "core/name_order.h"
#include "core/name_units.h"
#include "core/saturating.h"
#include "core/tree_walk.h"
#include "core/unicode.h"

namespace vesk {

std::uint64_t items(const Node& node) {
    return sat_add(node.children.size(), node.file_count);
}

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

NodeId append_folder(std::vector<Node>& nodes, NodeId parent, std::string_view name, PlatformPathView units) {
    const NodeId id = nodes.size();
    if (id >= MAX_NODES) throw std::length_error("too many folders");
    nodes.emplace_back(parent, name, units);
    try {
        if (parent < nodes.size()) nodes[parent].children.push_back(static_cast<ChildId>(id));
    } catch (...) {
        nodes.pop_back();
        throw;
    }
    return id;
}

namespace {

// A child while its list is ordered by name: its key's prefix, so that most comparisons need neither
// the name nor the key. 24 bytes, made only for the runs of equal size, so ordering a million
// siblings costs 24 MB beside the tree, not a string per node. Children whose prefixes tie are
// ordered by their whole keys.
struct NameRecord {
    KeyPrefix prefix;
    ChildId id;
};

// Orders one run of children of equal size by the name order, then id.
void sort_by_name(const std::vector<Node>& nodes, ChildId* first, ChildId* last,
                  std::vector<NameRecord>& records) {
    std::string key;
    records.clear();
    records.reserve(static_cast<std::size_t>(last - first));
    for (ChildId* it = first; it != last; ++it) {
        key.clear();
        append_name_key(key, nodes[*it].name());
        records.push_back({key_prefix(key), *it});
    }
    std::sort(records.begin(), records.end(), [](const NameRecord& a, const NameRecord& b) {
        const int c = compare_prefixes(a.prefix, b.prefix);
        return c != 0 ? c < 0 : a.id < b.id;
    });
    // Where prefixes tie, the zero padding hides the keys' ends: those runs go by the whole keys.
    const auto name_of = [&](ChildId id) { return nodes[id].name(); };
    std::vector<std::pair<std::string, ChildId>> keyed;
    for (auto run = records.begin(); run != records.end();) {
        auto end = run + 1;
        while (end != records.end() && compare_prefixes(end->prefix, run->prefix) == 0) ++end;
        if (end - run >= 2) {
            keyed.clear();
            for (auto it = run; it != end; ++it) keyed.emplace_back(name_key(name_of(it->id)), it->id);
            std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
                const int c = compare_keyed_names(a.first, name_of(a.second), b.first, name_of(b.second));
                return c != 0 ? c < 0 : a.second < b.second;
            });
            for (std::size_t k = 0; k < keyed.size(); ++k)
                run[static_cast<std::ptrdiff_t>(k)].id = keyed[k].second;
        }
        run = end;
    }
    for (std::size_t k = 0; k < records.size(); ++k) first[k] = records[k].id;
}

}  // namespace

void sort_children(std::vector<Node>& nodes) {
    std::vector<NameRecord> records;
    for (Node& n : nodes) {
        if (n.children.size() < 2) continue;
        // Out-of-range ids stay in the list (readers skip them) and go last, by id.
        const auto in_range_end =
            std::partition(n.children.begin(), n.children.end(), [&](ChildId c) { return c < nodes.size(); });
        std::sort(in_range_end, n.children.end());
        std::sort(n.children.begin(), in_range_end, [&](ChildId a, ChildId b) {
            return nodes[a].size > nodes[b].size || (nodes[a].size == nodes[b].size && a < b);
        });
        for (auto run = n.children.begin(); run != in_range_end;) {
            auto end = run + 1;
            while (end != in_range_end && nodes[*end].size == nodes[*run].size) ++end;
            if (end - run >= 2) sort_by_name(nodes, &*run, &*run + (end - run), records);
            run = end;
        }
    }
}

PlatformPath node_path(const std::vector<Node>& nodes, NodeId root, const PlatformPath& root_path,
                       JoinRule join, NodeId id) {
    if (id >= nodes.size()) return {};
    std::vector<NodeId> chain;  // from `id` up to, not including, the root
    for (NodeId at = id; at != root;) {
        chain.push_back(at);
        const std::optional<NodeId> parent = nodes[at].parent();
        if (!parent || *parent >= at) break;  // see parent_of: each step up lowers the id
        at = *parent;
    }
    PlatformPath path = root_path;
    PlatformPath scratch;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) join(path, name_units(nodes[*it], scratch));
    return path;
}

PlatformPath node_path(const ScanTree& tree, NodeId id) {
    return node_path(tree.nodes, tree.root, tree.root_path, tree.join_rule, id);
}

std::optional<NodeId> parent_of(const ScanTree& tree, NodeId id) {
    const Node* n = tree.node(id);
    const std::optional<NodeId> parent = n ? n->parent() : std::nullopt;
    if (!parent || *parent >= id) return std::nullopt;
    return parent;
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
// to it, so the count is linear in the node count.
SubtreeCounts count_subtree(const ScanTree& tree, NodeId top) {
    SubtreeCounts counts{1, tree.nodes[top].file_count};
    walk_below(
        tree, top,
        [&](NodeId id, NodeId) {
            counts.folders = sat_add(counts.folders, 1);
            counts.files = sat_add(counts.files, tree.nodes[id].file_count);
        },
        [](NodeId, NodeId) {});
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

void set_own_files(ScanTree& tree, NodeId folder, std::uint64_t bytes, std::uint64_t files) {
    Node* n = tree.node(folder);
    if (!n) return;
    const std::uint64_t had_bytes = n->own_size, had_files = n->file_count;
    n->own_size = bytes;
    n->file_count = files;
    if (bytes < had_bytes) {
        subtract_along_parents(tree, folder, had_bytes - bytes);
    } else {
        n->size = sat_add(n->size, bytes - had_bytes);
        for (std::optional<NodeId> id = parent_of(tree, folder); id; id = parent_of(tree, *id))
            tree.nodes[*id].size = sat_add(tree.nodes[*id].size, bytes - had_bytes);
    }
    tree.total_files = files < had_files ? sat_sub(tree.total_files, had_files - files)
                                         : sat_add(tree.total_files, files - had_files);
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

#include "core/history/snapshot.h"

#include "core/file_system.h"

namespace vesk {

// The only place that reads the tree's nodes for the history: the name's units and the sizes.
std::optional<Snapshot> snapshot_of(const ScanTree& tree, std::int64_t scanned_at) {
    if (tree.root != 0 || tree.nodes.empty() || tree.nodes.size() > MAX_SNAPSHOT_FOLDERS) return std::nullopt;
    Snapshot s;
    s.root_path = tree.root_path;
    s.scanned_at = scanned_at;
    s.folders.reserve(tree.nodes.size());
    std::size_t name_units_total = 0;
    for (const Node& n : tree.nodes) name_units_total += n.units().empty() ? n.name().size() : n.units().size();
    s.names.reserve(name_units_total);
    for (NodeId id = 0; id < tree.nodes.size(); ++id) {
        const Node& n = tree.nodes[id];
        SnapshotFolder f;
        // A broken link hangs off the root, as node_path reads it.
        f.parent = id == 0 ? 0 : static_cast<std::uint32_t>(parent_of(tree, id).value_or(0));
        f.name_at = s.names.size();
        if (id != 0) {
            if (!n.units().empty()) {
                s.names += n.units();
            } else {
#ifdef _WIN32
                s.names += path_from_text(n.name());
#else
                s.names += n.name();
#endif
            }
        }
        f.name_length = static_cast<std::uint32_t>(s.names.size() - f.name_at);
        f.size = n.size;
        f.file_count = n.file_count;
        s.folders.push_back(f);
    }
    return s;
}

bool same_snapshot(const Snapshot& a, const Snapshot& b) {
    if (a.root_path != b.root_path || a.scanned_at != b.scanned_at || a.folders.size() != b.folders.size())
        return false;
    for (std::size_t i = 0; i < a.folders.size(); ++i) {
        const SnapshotFolder &x = a.folders[i], &y = b.folders[i];
        if (x.parent != y.parent || x.size != y.size || x.file_count != y.file_count || a.name(x) != b.name(y))
            return false;
    }
    return true;
}

}  // namespace vesk

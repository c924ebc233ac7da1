/*
 * Reads a finished scan tree as a snapshot, copies one into compact form and compares two
 * snapshots. snapshot_of takes parents and names through TreeSource, so the copy and the view in
 * place agree on them. same_snapshot uses only the SnapshotSource interface, so either kind can be
 * compared with the other.
 */
#include "core/history/snapshot.h"

#include <algorithm>
#include <limits>

#include "core/file_system.h"
#include "core/name_units.h"

namespace vesk {

std::uint64_t TreeSource::parent_of(std::uint64_t i) const {
    // A broken link hangs off the root, as node_path reads it.
    return i == 0 ? 0 : vesk::parent_of(tree_, i).value_or(0);
}

// The only place that reads the tree's names for the history: the name's own units when the node
// keeps them, else its text, which then spells them.
PlatformPathView TreeSource::name_of(std::uint64_t i, PlatformPath& scratch) const {
    // The root's path is given by root(), so its name stays empty whatever the node holds.
    if (i == 0) return {};
    const Node& n = tree_.nodes[i];
    return name_units(n, scratch);
}

std::optional<Snapshot> snapshot_of(const ScanTree& tree, std::int64_t scanned_at) {
    // The node limit also makes the casts of parent indices to 32 bits lossless.
    if (tree.root != 0 || tree.nodes.empty() || tree.nodes.size() > MAX_SNAPSHOT_FOLDERS) return std::nullopt;
    const TreeSource source(tree, tree.root_path, scanned_at);
    Snapshot s;
    s.root_path = tree.root_path;
    s.scanned_at_utc = scanned_at;
    s.folders.reserve(tree.nodes.size());
    std::size_t name_units_total = 0;
    // Counted first so that the names are allocated once. UTF-8 text never has fewer bytes than
    // UTF-16 units ("é" is two bytes, one unit), so the sum is enough on Windows too.
    for (const Node& n : tree.nodes)
        name_units_total += n.units().empty() ? n.name().size() : n.units().size();
    s.names.reserve(name_units_total);
    PlatformPath scratch;
    for (std::uint64_t id = 0; id < tree.nodes.size(); ++id) {
        const PlatformPathView name = source.name_of(id, scratch);
        // Subtracting instead of adding avoids a wrap, and keeps name_at and name_length within 32
        // bits.
        if (name.size() > std::numeric_limits<std::uint32_t>::max() - s.names.size()) return std::nullopt;
        SnapshotFolder f;
        f.parent = static_cast<std::uint32_t>(source.parent_of(id));
        f.name_at = static_cast<std::uint32_t>(s.names.size());
        f.name_length = static_cast<std::uint32_t>(name.size());
        f.size = tree.nodes[id].size;
        f.file_count = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(tree.nodes[id].file_count, std::numeric_limits<std::uint32_t>::max()));
        s.names += name;
        s.folders.push_back(f);
    }
    return s;
}

bool same_snapshot(const SnapshotSource& a, const SnapshotSource& b) {
    if (a.root() != b.root() || a.scanned_at() != b.scanned_at() || a.folder_count() != b.folder_count())
        return false;
    // One buffer per side: a shared one could be overwritten by the second name while the first
    // view still shows it.
    PlatformPath sa, sb;
    for (std::uint64_t i = 0; i < a.folder_count(); ++i) {
        if (a.parent_of(i) != b.parent_of(i) || a.size_of(i) != b.size_of(i) ||
            a.files_of(i) != b.files_of(i) || a.name_of(i, sa) != b.name_of(i, sb))
            return false;
    }
    return true;
}

}  // namespace vesk

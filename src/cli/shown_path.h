#pragma once
// The paths of a scanned tree as vesk-cli shows them: the root's path escaped as a path, then each
// name on the way down escaped as a name (cli/escape.h), so that every shown path reads back as one
// folder, even where a name holds a separator.

#include <string>

#include "core/scan_tree.h"

namespace vesk::cli {

// Where a joined name begins in the path and in its shown text. Cut back to these lengths, the two
// are the folder's path with a separator, onto which the next name in the same folder joins.
struct NameStart {
    std::size_t path_length, shown_length;
};

// Joins `name` onto `path` by `join`, and brings `shown` (the shown form of `path` before the join)
// up to the shown form of the joined path.
NameStart join_shown(PlatformPath& path, std::string& shown, JoinRule join, PlatformPathView name);

// The shown path of folder `id`: node_path's path, shown. Empty for an id out of range.
std::string shown_node_path(const ScanTree& tree, NodeId id);

}  // namespace vesk::cli

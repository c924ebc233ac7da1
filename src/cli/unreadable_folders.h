#pragma once
// The folders of a scanned tree that could not be read, as the outputs list them.

#include <vector>

#include "core/scan_tree.h"

namespace vesk::cli {

// The unreadable folders the tree holds (ScanTree::unreadable_ids), each once, in the order of their
// paths' units, so that a report reads the same whatever order the scan met them in.
std::vector<NodeId> unreadable_folders(const ScanTree& tree);

// For each node id, whether its listing failed.
std::vector<bool> unreadable_marks(const ScanTree& tree);

}  // namespace vesk::cli

#pragma once
// The folders of a scanned tree that could not be read, as the outputs list them.

#include <vector>

#include "core/scan_tree.h"

namespace vesk::cli {

// The paths of the unreadable folders the tree holds (ScanTree::unreadable_ids), each once, in the
// order of their units, so that a report reads the same whatever order the scan met them in.
std::vector<PlatformPath> unreadable_paths(const ScanTree& tree);

// For each node id, whether its listing failed.
std::vector<bool> unreadable_marks(const ScanTree& tree);

}  // namespace vesk::cli

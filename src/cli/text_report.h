#pragma once
// The plain-text result of vesk-cli: the totals, then the largest folders.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/scan_tree.h"

namespace vesk::cli {

// The `k` largest folders below the root (any depth), largest first; equal sizes by path bytes, then id.
std::vector<NodeId> largest_folders(const ScanTree& tree, std::uint64_t k);

// The totals, then the `top` largest folders by path, one a line; control characters in the paths
// are escaped as append_escaped writes them.
std::string text_report(const ScanTree& tree, std::string_view root_path_text, std::uint64_t top);

}  // namespace vesk::cli

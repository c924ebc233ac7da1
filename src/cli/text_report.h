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

// How many unreadable folders the report names; the rest are counted on one line.
inline constexpr std::size_t UNREADABLE_SHOWN = 10;

// The totals, then the `top` largest folders by path, one a line, then the first UNREADABLE_SHOWN
// unreadable folders by path and how many more there are. Every path is shown escaped
// (cli/shown_path.h); lines end with LF.
std::string text_report(const ScanTree& tree, PlatformPathView root_path, std::uint64_t top);

}  // namespace vesk::cli

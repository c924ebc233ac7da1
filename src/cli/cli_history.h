#pragma once
// vesk-cli and the history of scans: the previous scan of the root, read before this one is recorded
// in the same store the window uses, and the report of the folders that grew most since then.

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/history/changes.h"
#include "core/scan_tree.h"

namespace vesk::cli {

// The scanned root as the history keys it (vesk-cli on POSIX: absolute and canonical, so "." from
// two folders is two roots and a link's spelling is its target's); none: not recorded. Null: the
// root as scanned.
using HistoryRoot = std::function<std::optional<PlatformPath>(const PlatformPath& scanned)>;

// Compares the finished tree with the newest scan of its root in the store at `folder`, then records
// it as the newest (scanned at `now`, UTC seconds), the root keyed by `history_root`. None when there
// was no readable previous scan. A store that cannot be written is told on `err`, and the run goes on.
std::optional<Baseline> exchange_history(const PlatformPath& folder, const ScanTree& tree,
                                         const HistoryRoot& history_root, std::int64_t now,
                                         std::ostream& err);

// The --changes report: the root's change since the previous scan and the `top` folders below the
// root that grew most (a new folder grew by its size), or a line saying there is nothing to compare with.
std::string changes_report(const ScanTree& tree, const std::optional<Baseline>& baseline, std::int64_t now,
                           std::string_view root_path_text, std::uint64_t top);

}  // namespace vesk::cli

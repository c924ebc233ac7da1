#pragma once
// What changed since the previous scan of a root: the previous snapshot matched to the new tree
// folder by folder, and the change of a folder in the text the folder list and the status line show.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/history/snapshot.h"

namespace vesk {

// The previous scan as the new tree sees it: for every folder of the new tree (by index), its size at
// the previous scan, or none when it did not exist then.
struct Baseline {
    std::int64_t scanned_at = 0;  // of the previous scan, UTC seconds
    std::vector<std::optional<std::uint64_t>> before;
};

// Matches `previous` to `current` by folder path: the roots to each other, then each folder to the
// previous folder of the same name (its units) under the match of its parent. A renamed folder is
// one folder gone and one new.
Baseline match_snapshots(const Snapshot& previous, const Snapshot& current);

// A folder's change since the previous scan.
struct FolderChange {
    enum class Kind : std::uint8_t { Unchanged, Sized, New };
    Kind kind = Kind::Unchanged;
    std::int64_t bytes = 0;  // Sized: now − then; New: its whole size (it grew from nothing)
};

// The change of a folder of `size` bytes whose size at the previous scan was `before` (none: new).
FolderChange folder_change(std::uint64_t size, std::optional<std::uint64_t> before);

// "+1.20 GB", "−340 MB" (U+2212), "new", or "" when unchanged.
std::string change_text(const FolderChange& change);

// The signed size of a change for the status line: "+3.20 GB", "−340 MB", "0 bytes".
std::string signed_size_text(std::int64_t bytes);

// The change as a sort key: larger growth gives a larger key; unchanged sorts as 0.
std::uint64_t change_sort_key(const FolderChange& change);

}  // namespace vesk

#pragma once
// What changed since the previous scan of a root: the previous snapshot matched to the new tree
// folder by folder, and the change of a folder in the text the folder list and the status line show.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/history/local_time.h"
#include "core/history/snapshot.h"

namespace vesk {

// Every folder's size at the previous scan, by index in the new tree; none for a folder that did not
// exist then. Eight bytes a folder: a size of 2^64 − 1 bytes reads as one byte less.
class PreviousSizes {
public:
    std::size_t size() const { return sizes_.size(); }
    std::optional<std::uint64_t> operator[](std::size_t i) const {
        if (sizes_[i] == NONE) return std::nullopt;
        return sizes_[i];
    }
    bool has(std::size_t i) const { return sizes_[i] != NONE; }
    void assign_none(std::size_t count) { sizes_.assign(count, NONE); }
    void set(std::size_t i, std::uint64_t size) { sizes_[i] = size == NONE ? NONE - 1 : size; }

private:
    static constexpr std::uint64_t NONE = ~std::uint64_t{0};
    std::vector<std::uint64_t> sizes_;
};

// The previous scan as the new tree sees it: for every folder of the new tree (by index), its size at
// the previous scan, or none when it did not exist then.
struct Baseline {
    std::int64_t scanned_at = 0;  // of the previous scan, UTC seconds
    PreviousSizes before;
};

// Matches the folders of a previous snapshot, handed over in their order (parents first), to the
// folders of `current` by path: the roots to each other, then each folder to the folder of the same
// name (its units) under the match of its parent, each folder of the new tree to one previous folder
// at most (the first). A renamed folder is one folder gone and one new. Holds 4 bytes a previous
// folder and about 11 a current one, besides the Baseline; `current` must outlive it. Throws
// std::bad_alloc, or std::length_error past 2^32 folders.
class SnapshotMatcher {
public:
    explicit SnapshotMatcher(const SnapshotSource& current);

    // The previous snapshot's folder `index` (0 the root, then 1, 2, …) below `parent` (< index).
    void add(std::uint64_t index, std::uint64_t parent, PlatformPathView name, std::uint64_t size);
    // The sizes found so far, as of a previous scan made at `previous_scanned_at`.
    Baseline take(std::int64_t previous_scanned_at);

private:
    const SnapshotSource& current_;
    std::vector<std::uint32_t> region_at_;  // per current folder, where its children's region starts
    std::vector<std::uint32_t> table_;      // the regions: current folders but the root; 0: empty
    std::vector<std::uint8_t> tags_;        // per current folder, the top byte of its key
    std::vector<bool> left_out_;            // per current folder: a later one of a name, not in a region
    std::vector<std::uint32_t> matched_;    // per previous folder, its match in the current tree
    Baseline baseline_;
    PlatformPath scratch_, other_scratch_;
};

// The same for a previous snapshot held in memory.
Baseline match_snapshots(const Snapshot& previous, const SnapshotSource& current);

// Whether `baseline` was matched to `tree`: one previous size for each of its folders. The window and
// vesk-cli show changes only then; a baseline of another tree shows none.
inline bool baseline_fits(const Baseline& baseline, const ScanTree& tree) {
    return baseline.before.size() == tree.nodes.size();
}

// When the previous scan was, seen at `now_utc` (UTC seconds): "since 14:05", "since 12 Jul 2026
// 14:05", or why there is no date to give (since_scan_text).
inline std::string since_text(const Baseline& previous, std::int64_t now_utc) {
    return since_scan_text(previous.scanned_at, now_utc);
}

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

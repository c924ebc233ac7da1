#pragma once
// The history store: one file per snapshot in one folder, named by its root and by the order in
// which the snapshots were written, so a save writes its own snapshot and never rewrites an older
// one. Each file is written beside its place and renamed into it: a crash or a full disk leaves the
// older snapshots as they were, never a mix. A file that cannot be read counts as no history.
//
// Limits, applied after every save (the snapshot just written is always kept): the MAX_SNAPSHOTS
// most recently written snapshots of a root within MAX_ROOT_HISTORY_BYTES, the MAX_HISTORY_ROOTS most
// recently scanned roots, and MAX_HISTORY_BYTES in all; the least recently written go first.

#include <cstdint>
#include <optional>
#include <string>

#include "core/history/changes.h"
#include "core/history/snapshot.h"
#include "core/native_path.h"
#include "core/result.h"

namespace vesk {

inline constexpr std::size_t MAX_SNAPSHOTS = 8;  // per root
inline constexpr std::size_t MAX_HISTORY_ROOTS = 64;
inline constexpr std::uint64_t MAX_ROOT_HISTORY_BYTES = 256ull << 20;
inline constexpr std::uint64_t MAX_HISTORY_BYTES = 1ull << 30;
inline constexpr char HISTORY_FILE_SUFFIX[] = ".vhist";

// The form in which two spellings of a root are the same root, in the path's own units (never
// through a conversion that could make two roots one): separators as "/", repeated and trailing
// separators dropped, and on Windows the well-formed parts lower-cased (its file systems ignore case;
// unpaired surrogates stay as they are).
PlatformPath root_comparison_form(PlatformPathView root);

// What every history file of a root is named with: 16 hex digits of a hash of its comparison form.
std::string history_file_prefix(PlatformPathView root);

// How much a store keeps (smaller in tests).
struct HistoryLimits {
    std::size_t snapshots_per_root = MAX_SNAPSHOTS;
    std::size_t roots = MAX_HISTORY_ROOTS;
    std::uint64_t bytes_per_root = MAX_ROOT_HISTORY_BYTES;
    std::uint64_t bytes = MAX_HISTORY_BYTES;
};

class HistoryStore {
public:
    explicit HistoryStore(PlatformPath folder, HistoryLimits limits = {})
        : folder_(std::move(folder)), limits_(limits) {}

    const PlatformPath& folder() const { return folder_; }

    // `current` matched to the most recently written readable snapshot of its root (read as it is
    // matched, never held whole); none when there is none, or when reading fails in any way.
    std::optional<Baseline> compare(const SnapshotSource& current) const;

    // The most recently written readable snapshot of `root`, decoded whole (for tests and tools).
    std::optional<Snapshot> latest(PlatformPathView root) const;

    // Writes `snapshot` as its root's newest, then applies the limits. The failure's text when it
    // could not be written; then no file is left of it and the older ones are untouched.
    Result<void> record(const SnapshotSource& snapshot) const;

private:
    PlatformPath folder_;
    HistoryLimits limits_;
};

}  // namespace vesk

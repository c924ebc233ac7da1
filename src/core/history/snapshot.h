#pragma once
// A snapshot: the folder totals of one completed scan, kept so that the next scan of the same root
// can say what changed. Flat and compact, so that a million folders are saved and loaded in well
// under a second.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/platform_path.h"
#include "core/scan_tree.h"

namespace vesk {

// One folder of a snapshot. Folder 0 is the root; every other folder's parent is below its own index.
struct SnapshotFolder {
    std::uint32_t parent = 0;  // 0 for the root itself
    std::uint32_t name_length = 0;  // units, in Snapshot::names
    std::uint64_t name_at = 0;      // first unit in Snapshot::names
    std::uint64_t size = 0;         // total on-disk bytes of the folder and everything below it
    std::uint64_t file_count = 0;   // files directly inside
};

struct Snapshot {
    PlatformPath root_path;
    std::int64_t scanned_at = 0;  // UTC, seconds since 1970
    std::vector<SnapshotFolder> folders;
    PlatformPath names;  // every folder's name, in the file system's own units, one after another

    PlatformPathView name(const SnapshotFolder& f) const { return PlatformPathView(names).substr(f.name_at, f.name_length); }
};

// The most folders a snapshot holds: indices are 32 bits on disk.
inline constexpr std::uint64_t MAX_SNAPSHOT_FOLDERS = 0xFFFF'FFFFull;

// The snapshot of a finished tree, folder i being node i; none when the tree cannot be one (its root
// is not node 0, or it has more than MAX_SNAPSHOT_FOLDERS nodes). Names keep their original units.
std::optional<Snapshot> snapshot_of(const ScanTree& tree, std::int64_t scanned_at);

// Whether two snapshots hold the same root, time and folders (names compared by their units).
bool same_snapshot(const Snapshot& a, const Snapshot& b);

}  // namespace vesk

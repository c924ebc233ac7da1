#pragma once
// A snapshot: the folder totals of one completed scan, kept so that the next scan of the same root
// can say what changed. The store writes and compares any SnapshotSource: vesk-cli hands it the
// finished tree itself (TreeSource, no copy), the window a compact Snapshot taken when the scan
// finished, since the tree's sizes change with every removal while the history thread works.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/native_path.h"
#include "core/scan_tree.h"

namespace vesk {

// The folders of one scan as the history reads them. Folder 0 is the root; every other folder's
// parent is below its own index.
class SnapshotSource {
public:
    virtual ~SnapshotSource() = default;

    virtual PlatformPathView root() const = 0;
    virtual std::int64_t scanned_at() const = 0;  // UTC, seconds since 1970
    virtual std::uint64_t folder_count() const = 0;
    // 0 for the root; below `i` for every other folder.
    virtual std::uint64_t parent_of(std::uint64_t i) const = 0;
    // The name's own units (empty for the root); may be held in `scratch`.
    virtual PlatformPathView name_of(std::uint64_t i, PlatformPath& scratch) const = 0;
    // Total on-disk bytes of the folder and everything below it.
    virtual std::uint64_t size_of(std::uint64_t i) const = 0;
    // Files directly inside.
    virtual std::uint64_t files_of(std::uint64_t i) const = 0;
};

// One folder of a Snapshot. 24 bytes: a window keeps one per folder until its history is written.
struct SnapshotFolder {
    std::uint32_t parent = 0;       // 0 for the root itself
    std::uint32_t name_length = 0;  // units, in Snapshot::names
    std::uint64_t size = 0;         // total on-disk bytes of the folder and everything below it
    std::uint32_t name_at = 0;      // first unit in Snapshot::names
    std::uint32_t file_count = 0;   // files directly inside, saturated
};
static_assert(sizeof(SnapshotFolder) == 24);

// A snapshot held in memory: what the window hands to its history thread, and what a stored one
// decodes to.
struct Snapshot final : SnapshotSource {
    PlatformPath root_path;
    std::int64_t scanned_at_utc = 0;
    std::vector<SnapshotFolder> folders;
    PlatformPath names;  // every folder's name, in the file system's own units, one after another

    PlatformPathView name(const SnapshotFolder& f) const {
        return PlatformPathView(names).substr(f.name_at, f.name_length);
    }

    PlatformPathView root() const override { return root_path; }
    std::int64_t scanned_at() const override { return scanned_at_utc; }
    std::uint64_t folder_count() const override { return folders.size(); }
    std::uint64_t parent_of(std::uint64_t i) const override { return folders[i].parent; }
    PlatformPathView name_of(std::uint64_t i, PlatformPath&) const override { return name(folders[i]); }
    std::uint64_t size_of(std::uint64_t i) const override { return folders[i].size; }
    std::uint64_t files_of(std::uint64_t i) const override { return folders[i].file_count; }
};

// The most folders a snapshot holds: indices are 32 bits in a Snapshot.
inline constexpr std::uint64_t MAX_SNAPSHOT_FOLDERS = 0xFFFF'FFFFull;

// A finished tree read as a snapshot in place, folder i being node i, under the root path the
// history keys it by (vesk-cli's canonical form of the scanned path). The tree must outlive it and
// stay unchanged while it is read.
class TreeSource final : public SnapshotSource {
public:
    TreeSource(const ScanTree& tree, PlatformPath root, std::int64_t scanned_at)
        : tree_(tree), root_(std::move(root)), scanned_at_(scanned_at) {}

    PlatformPathView root() const override { return root_; }
    std::int64_t scanned_at() const override { return scanned_at_; }
    std::uint64_t folder_count() const override { return tree_.root == 0 ? tree_.nodes.size() : 0; }
    std::uint64_t parent_of(std::uint64_t i) const override;
    PlatformPathView name_of(std::uint64_t i, PlatformPath& scratch) const override;
    std::uint64_t size_of(std::uint64_t i) const override { return tree_.nodes[i].size; }
    std::uint64_t files_of(std::uint64_t i) const override { return tree_.nodes[i].file_count; }

private:
    const ScanTree& tree_;
    PlatformPath root_;
    std::int64_t scanned_at_;
};

// A copy of a finished tree's folders, folder i being node i; none when the tree cannot be one (its
// root is not node 0, it has more than MAX_SNAPSHOT_FOLDERS nodes, or its names 4 Gi units or more).
// Names keep their original units.
std::optional<Snapshot> snapshot_of(const ScanTree& tree, std::int64_t scanned_at);

// Whether two snapshots hold the same root, time and folders (names compared by their units).
bool same_snapshot(const SnapshotSource& a, const SnapshotSource& b);

}  // namespace vesk

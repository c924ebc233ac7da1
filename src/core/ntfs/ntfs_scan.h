#pragma once
// Scanning a folder of an NTFS volume from the volume's master file table, read through a
// "read bytes at offset" interface, into the same ScanTree the listing scan builds.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/native_path.h"
#include "core/ntfs/byte_source.h"
#include "core/result.h"
#include "core/scan.h"
#include "core/scan_tree.h"

namespace vesk::ntfs {

// What to scan: the chosen folder's components below the volume's root folder (empty: the root
// itself), as UTF-16 names; and the path and join rule the tree's paths are made with.
struct NtfsScanRequest {
    std::vector<std::u16string> folder;
    PlatformPath root_path;
    JoinRule join_rule = &join_with_slash;
    // The root node's name, as the listing's FileSystem::display_name gives it; empty: the text of
    // root_path.
    std::string root_name;
    // Threads that read and parse the table when the volume allows concurrent_reads(): 0 for the
    // processors, at most 8.
    std::uint32_t threads = 0;
};

// Scans the folder. Moves `progress` as the listing scan does and checks `cancel` often enough that
// a stop takes effect as quickly as the listing scan's. Fails (with a message, never a crash) on
// anything that is not a sound NTFS volume or on a folder that is not there; the caller then falls
// back to the listing scan. A cancelled scan fails too, with `cancelled` set in `progress`.
Result<ScanTree> scan_ntfs(ByteSource& volume, const NtfsScanRequest& request,
                           const std::atomic<bool>& cancel, ScanProgress& progress);

}  // namespace vesk::ntfs

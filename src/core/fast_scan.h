#pragma once
// A second way to build a folder's tree: from the table of files a volume keeps (NTFS's master file
// table) instead of listing folder by folder. It applies to some folders only and may fail; the
// listing scan then runs as if it had never been tried, so the user sees the same tree either way.

#include <atomic>
#include <string>

#include "core/channel.h"
#include "core/file_system.h"
#include "core/result.h"
#include "core/scan.h"
#include "core/scan_tree.h"

namespace vesk {

// Why a fast scan gave no tree: it can't be used for this folder (with the reason a user is shown),
// or it saw the cancel flag.
struct FastScanError {
    enum class Kind { Unavailable, Cancelled };
    Kind kind;
    std::string message;  // empty when cancelled

    static FastScanError unavailable(std::string message) { return {Kind::Unavailable, std::move(message)}; }
    static FastScanError cancelled() { return {Kind::Cancelled, {}}; }
    bool is_cancelled() const noexcept { return kind == Kind::Cancelled; }
};

class FastScan {
public:
    virtual ~FastScan() = default;
    // The source this scan's trees are stamped with.
    virtual ScanSource source() const = 0;
    // The tree of `root`, its folders' paths made by `join` (the listing's rule), moving `progress` as
    // the listing scan does and looking at `cancel` as often. Its folders are in place, their sizes
    // rolled up and their children ordered; the caller finishes it with finish_tree. Called from a
    // scan thread; one instance may serve several scans at once.
    virtual Result<ScanTree, FastScanError> scan(const PlatformPath& root, JoinRule join,
                                                 const std::atomic<bool>& cancel,
                                                 ScanProgress& progress) const = 0;
};

// Scans `root` with the fast scan alone and sends one event: Finished with its tree, Cancelled, or
// Failed with why it could not be used. The tree is finished by finish_tree as run_scan finishes its
// own (the root's path and display name, the listing's join rule, the totals, the elapsed time, the
// progress) and stamped with the fast scan's source.
void run_fast_scan(const FastScan& fast, const FileSystem& fs, const PlatformPath& root,
                   const std::atomic<bool>& cancel, ScanProgress& progress, const Sender<ScanEvent>& events);

// Scans `root` and sends one event: the fast scan's tree where it gives one, else, unless it was
// cancelled, run_scan's. Without a fast scan, run_scan alone.
void run_scan_preferring(const FastScan* fast, const FileSystem& fs, const PlatformPath& root,
                         std::uint64_t workers, const std::atomic<bool>& cancel, ScanProgress& progress,
                         const Sender<ScanEvent>& events,
                         const ThreadLauncher& launcher = system_thread_launcher());

}  // namespace vesk

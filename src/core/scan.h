#pragma once
// The scan engine: walks one folder tree on a pool of worker threads into a ScanTree, publishing
// live counters and watching a cancel flag, and sends exactly one ScanEvent at the end.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "core/channel.h"
#include "core/file_system.h"
#include "core/scan_tree.h"

namespace vesk {

inline constexpr std::uint64_t MAX_SCAN_WORKERS = 64;

// Workers to ask for when nobody chose: the processors, clamped to 2..8, or 4 when the system reports
// none. The window and vesk-cli scan alike.
std::uint64_t scan_worker_count(std::uint32_t processors);

// Live counters, written by the scan threads and read by the window whenever it paints.
struct ScanProgress {
    std::atomic<std::uint64_t> files{0};
    std::atomic<std::uint64_t> folders{0};  // nodes created below the root
    std::atomic<std::uint64_t> bytes{0};
    std::atomic<std::uint64_t> unreadable{0};
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};

    void reset() noexcept;
};

// The one message a scan sends when it ends.
struct ScanEvent {
    struct Finished {
        ScanTree tree;
    };
    struct Cancelled {};
    struct Failed {
        std::string message;  // the root listing's failure
    };
    std::variant<Finished, Cancelled, Failed> outcome;
};

// A running scan as the window holds it. The coordinator thread is never joined: a stopped or
// replaced scan winds down on its own, keeping these shared objects alive until it does.
struct ScanJob {
    Receiver<ScanEvent> events;
    PlatformPath path;
    std::chrono::steady_clock::time_point started;
    std::shared_ptr<std::atomic<bool>> cancel;  // set by the window, never cleared
    std::shared_ptr<ScanProgress> progress;
};

// A folder waiting to be listed. Its path is made from the arena when a worker takes it, so only
// the folders being listed hold one.
struct ScanTask {
    NodeId node;
    bool is_root;
};

// The state the coordinator and the workers share, all of it guarded by `mutex`.
struct ScanShared {
    std::mutex mutex;
    std::condition_variable changed;  // always notified to all waiters
    std::vector<Node> nodes;
    PlatformPath root_path;
    JoinRule join_rule = &join_with_slash;
    std::deque<ScanTask> tasks;
    std::optional<std::string> root_error;
    std::uint64_t active = 0;      // tasks taken and not yet finished
    std::uint64_t unreadable = 0;  // sub-folders whose listing failed
    bool stop = false;             // cancellation was observed by some scan thread
};

// Starts named threads; a seam so that tests can refuse to start them.
class ThreadLauncher {
public:
    virtual ~ThreadLauncher() = default;
    // The started thread, or nothing when the system could not start one.
    virtual std::optional<std::thread> start(const std::string& name, std::function<void()> body) const;
};
const ThreadLauncher& system_thread_launcher();

// Scans `root` and sends one event on `events`. Runs on the calling thread; returns once the event
// has been sent (or dropped because the receiver is gone). 0 workers means 1, more than 64 means 64.
void run_scan(const FileSystem& fs, const PlatformPath& root, std::uint64_t workers,
              const std::atomic<bool>& cancel, ScanProgress& progress, const Sender<ScanEvent>& events,
              const ThreadLauncher& launcher = system_thread_launcher());

// The loop of every worker thread: takes folders from the shared queue until none is left.
void scan_worker(ScanShared& shared, const FileSystem& fs, const std::atomic<bool>& cancel,
                 ScanProgress& progress);

// Merges one folder's listing into the arena, in listed order, queueing every folder to enter.
// `should_stop` is asked before the entries at positions 0, 256, 512, ...; once it answers true, that
// entry and all after it are dropped. Returns whether it stopped. The caller holds the shared lock.
bool merge_listing(std::vector<Node>& nodes, std::deque<ScanTask>& tasks, const ScanTask& task,
                   std::vector<DirEntry>& entries, ScanProgress& progress,
                   const std::function<bool()>& should_stop);

// A listing at least this long is reduced, outside the lock, to a StagedListing before it is merged.
inline constexpr std::size_t STAGE_LISTING_AT = 4096;

// What merging a listing keeps of it: the names of the folders to enter, in listed order, and the
// files' totals. About a name per folder instead of an entry per item, so a large listing does not
// sit whole beside the arena while it is merged.
struct StagedListing {
    std::vector<std::string> names;
    std::vector<std::pair<std::size_t, PlatformPath>> units;  // (index in names, units) where kept
    std::uint64_t own_size = 0;                               // saturated
    std::uint64_t files = 0;
};

// Moves the names of the folders to enter out of `entries` and sums its files.
StagedListing stage_listing(std::vector<DirEntry>& entries);

// Merges a staged listing as merge_listing merges the listing it came from. `should_stop` is asked
// before the folders at positions 0, 256, 512, ...; once it answers true, that folder and all after
// it are dropped and the files are not counted. Returns whether it stopped. The caller holds the
// shared lock.
bool merge_staged(std::vector<Node>& nodes, std::deque<ScanTask>& tasks, const ScanTask& task,
                  StagedListing& staged, ScanProgress& progress, const std::function<bool()>& should_stop);

}  // namespace vesk

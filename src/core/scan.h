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
#include "core/current_folder.h"
#include "core/file_system.h"
#include "core/scan_tree.h"
#include "core/spin_mutex.h"

namespace vesk {

inline constexpr std::uint64_t MAX_SCAN_WORKERS = 64;

// Workers to ask for when nobody chose: the processors, clamped to 2..MAX_THREADS (8), or 4 when the
// system reports none. The window and vesk-cli scan alike.
std::uint64_t scan_worker_count(std::uint32_t processors);

// Live counters, written by the scan threads and read by the window whenever it paints.
struct ScanProgress {
    std::atomic<std::uint64_t> files{0};
    std::atomic<std::uint64_t> folders{0};  // nodes created below the root
    std::atomic<std::uint64_t> bytes{0};
    std::atomic<std::uint64_t> unreadable{0};
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
    CurrentFolder current_folder;  // the folder a worker took last, when the screen asked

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

// The sub-folders found by one listing are appended to the arena together, so their ids are one run;
// the path of the folder they were listed in is kept once for all of them until the last is taken.
struct ListedIn {
    NodeId end;             // the run ends before this id
    PlatformPath folder;    // the listed folder's path
    std::uint64_t tie = 0;  // its folder_tie_key, which its sub-folders' keys are chained from
};

// The state the coordinator and the workers share, all of it guarded by `mutex`.
struct ScanShared {
    SpinMutex mutex;
    std::condition_variable_any changed;
    std::vector<Node> nodes;
    PlatformPath root_path;                 // set before the workers start, then only read
    JoinRule join_rule = &join_with_slash;  // likewise
    // Every node is queued once, when it is appended, and folders are taken in id order (roughly
    // breadth-first): the queue is the ids from `next_task` to the end of the arena, and costs no
    // memory of its own beyond `listed_in`, the runs of the queued ids.
    NodeId next_task = 0;
    std::deque<ListedIn> listed_in;
    std::optional<std::string> root_error;
    std::uint64_t active = 0;            // tasks taken and not yet finished
    std::uint64_t waiting = 0;           // workers waiting for a task
    std::uint64_t unreadable = 0;        // sub-folders whose listing failed
    std::vector<NodeId> unreadable_ids;  // which they are
    // The workers' collections: a worker that leaves takes the one left here, merges it into its own
    // and leaves that here. Once `workers` is known, the last to leave finishes the merged one into
    // `file_stats` together with the workers that wait for it (`finishers`), beside the
    // coordinator's roll-up of the tree.
    std::optional<FileCollector> files;
    SharedFloors floors;                      // shared by the workers' collectors (share_floors)
    std::optional<std::uint64_t> workers;     // started, once the coordinator started them all
    std::uint64_t workers_left = 0;           // workers that left their collection here
    std::unique_ptr<FileFinish> file_finish;  // made by the last to leave
    bool finish_given_up = false;             // by the last to leave, after a stop
    std::uint64_t finishers = 0;              // workers that run the finish
    std::uint64_t finished_runs = 0;
    bool file_stats_taken = false;
    std::optional<FileStats> file_stats;
    bool stop = false;  // cancellation was observed by some scan thread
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

// The loop of every worker thread: takes folders from the shared queue until none is left. Its files
// are collected without the lock and merged into the shared collection as it leaves.
void scan_worker(ScanShared& shared, const FileSystem& fs, const std::atomic<bool>& cancel,
                 ScanProgress& progress);

// Merges the listing of folder `folder` into the arena, in listed order: files into its sizes, every
// folder to enter as a new node (queued by being appended). `should_stop` is asked before the entries
// at positions 0, 256, 512, ...; once it answers true, that entry and all after it are dropped.
// Returns whether it stopped. The scan itself merges staged listings (below); this is the plain form
// they are checked against.
bool merge_listing(std::vector<Node>& nodes, NodeId folder, std::vector<DirEntry>& entries,
                   ScanProgress& progress, const std::function<bool()>& should_stop);

// Merges a staged listing of folder `folder` as merge_listing merges the listing it came from.
// `should_stop` is asked before the folders at positions 0, 256, 512, ...; once it answers true, that
// folder and all after it are dropped and the files are not counted. Returns whether it stopped.
// Throws std::bad_alloc or std::length_error (MAX_NODES) before changing anything. The caller holds
// the shared lock.
bool merge_staged(std::vector<Node>& nodes, NodeId folder, StagedListing& staged, ScanProgress& progress,
                  const std::function<bool()>& should_stop);

}  // namespace vesk

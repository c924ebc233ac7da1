#include "core/scan.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "core/saturating.h"

#if defined(__linux__)
#include <pthread.h>
#endif

namespace vesk {

void ScanProgress::reset() noexcept {
    files = 0;
    folders = 0;
    bytes = 0;
    unreadable = 0;
    done = false;
    cancelled = false;
}

std::optional<std::thread> ThreadLauncher::start(const std::string& name, std::function<void()> body) const {
    try {
        return std::thread([name, body = std::move(body)] {
#if defined(__linux__)
            (void)pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());  // a name is cosmetic
#else
            (void)name;
#endif
            body();
        });
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

const ThreadLauncher& system_thread_launcher() {
    // Never destroyed: a scan that was cancelled or replaced may still start workers during exit.
    static const ThreadLauncher& launcher = *new ThreadLauncher;
    return launcher;
}

namespace {

// Room for `entering` more folders in the arena and in the folder's child list. More sub-folders than
// the arena has room for get the room at once: doubling from a small arena would hold the old and
// the new block side by side, each near a node per folder. Fewer grow it as push_back would.
void reserve_for(std::vector<Node>& nodes, NodeId folder, std::size_t entering) {
    if (entering == 0) return;
    const std::size_t needed = nodes.size() + entering;
    if (needed > nodes.capacity()) nodes.reserve(std::max(needed, nodes.capacity() * 2));
    std::vector<NodeId>& children = nodes[folder].children;
    if (children.size() + entering > children.capacity())
        children.reserve(std::max(children.size() + entering, children.capacity() * 2));
}

}  // namespace

bool merge_listing(std::vector<Node>& nodes, std::deque<ScanTask>& tasks, const ScanTask& task,
                   std::vector<DirEntry>& entries, ScanProgress& progress,
                   const std::function<bool()>& should_stop) {
    // Counters are summed locally and published once: the same saturated totals, fewer atomics.
    std::uint64_t files = 0, bytes = 0, folders = 0, own = 0;
    bool stopped = false;
    std::size_t entering = 0;
    for (const DirEntry& e : entries) entering += e.is_dir && e.descend;
    reserve_for(nodes, task.node, entering);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i % CANCEL_CHECK_INTERVAL == 0 && should_stop()) {
            stopped = true;
            break;
        }
        DirEntry& e = entries[i];
        if (!e.is_dir) {
            own = sat_add(own, e.size);
            files = sat_add(files, 1);
            bytes = sat_add(bytes, e.size);
        } else if (e.descend) {
            const NodeId id = nodes.size();
            nodes.push_back(Node{task.node, std::move(e.name), std::move(e.units), {}, 0, 0, 0});
            nodes[task.node].children.push_back(id);
            tasks.push_back(ScanTask{id, false});
            folders = sat_add(folders, 1);
        }
    }
    Node& folder = nodes[task.node];
    folder.own_size = sat_add(folder.own_size, own);
    folder.file_count = sat_add(folder.file_count, files);
    atomic_sat_add(progress.files, files);
    atomic_sat_add(progress.bytes, bytes);
    atomic_sat_add(progress.folders, folders);
    return stopped;
}

StagedListing stage_listing(std::vector<DirEntry>& entries) {
    StagedListing staged;
    std::size_t entering = 0;
    for (const DirEntry& e : entries) entering += e.is_dir && e.descend;
    staged.names.reserve(entering);
    for (DirEntry& e : entries) {
        if (!e.is_dir) {
            staged.own_size = sat_add(staged.own_size, e.size);
            staged.files = sat_add(staged.files, 1);
        } else if (e.descend) {
            if (!e.units.empty()) staged.units.emplace_back(staged.names.size(), std::move(e.units));
            staged.names.push_back(std::move(e.name));
        }
    }
    return staged;
}

bool merge_staged(std::vector<Node>& nodes, std::deque<ScanTask>& tasks, const ScanTask& task,
                  StagedListing& staged, ScanProgress& progress, const std::function<bool()>& should_stop) {
    reserve_for(nodes, task.node, staged.names.size());
    std::uint64_t folders = 0;
    std::size_t next_units = 0;
    for (std::size_t i = 0; i < staged.names.size(); ++i) {
        if (i % CANCEL_CHECK_INTERVAL == 0 && should_stop()) {
            atomic_sat_add(progress.folders, folders);
            return true;
        }
        PlatformPath units;
        if (next_units < staged.units.size() && staged.units[next_units].first == i)
            units = std::move(staged.units[next_units++].second);
        const NodeId id = nodes.size();
        nodes.push_back(Node{task.node, std::move(staged.names[i]), std::move(units), {}, 0, 0, 0});
        nodes[task.node].children.push_back(id);
        tasks.push_back(ScanTask{id, false});
        folders = sat_add(folders, 1);
    }
    Node& folder = nodes[task.node];
    folder.own_size = sat_add(folder.own_size, staged.own_size);
    folder.file_count = sat_add(folder.file_count, staged.files);
    atomic_sat_add(progress.files, staged.files);
    atomic_sat_add(progress.bytes, staged.own_size);
    atomic_sat_add(progress.folders, folders);
    return false;
}

namespace {

ReadDirResult guarded_read_dir(const FileSystem& fs, const PlatformPath& path, const std::atomic<bool>& cancel) {
    constexpr const char* kPanicked = "filesystem read panicked";
    try {
        return fs.read_dir(path, cancel);
    } catch (const std::exception& e) {
        const std::string what = e.what() ? e.what() : "";
        return ReadDirError::failed(what.empty() ? kPanicked : what);
    } catch (...) {
        return ReadDirError::failed(kPanicked);
    }
}

}  // namespace

void scan_worker(ScanShared& shared, const FileSystem& fs, const std::atomic<bool>& cancel,
                 ScanProgress& progress) {
    // Ends a task: the caller holds the lock.
    const auto finish = [&] {
        --shared.active;
        shared.changed.notify_all();
    };
    for (;;) {
        std::unique_lock lock(shared.mutex);
        std::optional<ScanTask> task;
        PlatformPath path;
        for (;;) {
            if (shared.stop) return;
            if (cancel.load()) {
                shared.stop = true;
                shared.changed.notify_all();
                return;
            }
            if (!shared.tasks.empty()) {
                task = shared.tasks.front();
                shared.tasks.pop_front();
                break;
            }
            if (shared.active == 0) return;
            shared.changed.wait(lock);
        }
        ++shared.active;
        try {
            // Made under the lock: a merge may move the arena's names.
            path = node_path(shared.nodes, 0, shared.root_path, shared.join_rule, task->node);
        } catch (...) {
            // Out of memory for the path: the tree would be incomplete, so the scan ends as stopped.
            shared.stop = true;
            finish();
            continue;
        }
        lock.unlock();

        if (cancel.load()) {
            lock.lock();
            shared.stop = true;
            finish();
            continue;
        }

        ReadDirResult listing = guarded_read_dir(fs, path, cancel);
        std::optional<StagedListing> staged;
        if (listing && listing.value().size() >= STAGE_LISTING_AT) {
            try {
                staged = stage_listing(listing.value());
                std::vector<DirEntry>().swap(listing.value());  // freed before the arena grows
            } catch (...) {
                lock.lock();
                shared.stop = true;  // out of memory: as when merging fails
                finish();
                continue;
            }
        }

        lock.lock();
        if (!listing) {
            const ReadDirError& err = listing.error();
            if (err.is_cancelled()) {
                shared.stop = true;
            } else if (!task->is_root) {
                shared.unreadable = sat_add(shared.unreadable, 1);
                atomic_sat_add(progress.unreadable, 1);
            } else if (!shared.root_error) {
                shared.root_error = err.message;
            }
            finish();
            continue;
        }
        if (shared.stop || cancel.load()) {
            shared.stop = true;
            finish();
            continue;
        }
        try {
            const auto should_stop = [&] { return shared.stop || cancel.load(); };
            if (staged ? merge_staged(shared.nodes, shared.tasks, *task, *staged, progress, should_stop)
                       : merge_listing(shared.nodes, shared.tasks, *task, listing.value(), progress,
                                       should_stop))
                shared.stop = true;
        } catch (...) {
            // Out of memory while merging: the tree is incomplete, so the scan ends as stopped.
            shared.stop = true;
        }
        finish();
        lock.unlock();
        // The listing, the staged names and the path are released here, outside the lock.
    }
}

std::uint64_t scan_worker_count(std::uint32_t processors) {
    if (processors == 0) return 4;
    return std::clamp<std::uint64_t>(processors, 2, 8);
}

void run_scan(const FileSystem& fs, const PlatformPath& root, std::uint64_t workers,
              const std::atomic<bool>& cancel, ScanProgress& progress, const Sender<ScanEvent>& events,
              const ThreadLauncher& launcher) {
    const auto started = std::chrono::steady_clock::now();
    progress.reset();
    if (cancel.load()) {
        progress.cancelled = true;
        progress.done = true;
        (void)events.send(ScanEvent{ScanEvent::Cancelled{}});  // a closed receiver only drops it
        return;
    }

    workers = std::clamp<std::uint64_t>(workers, 1, MAX_SCAN_WORKERS);
    ScanShared shared;
    shared.nodes.push_back(Node{std::nullopt, fs.display_name(root), {}, {}, 0, 0, 0});
    shared.root_path = root;
    shared.join_rule = fs.join_rule();
    shared.tasks.push_back(ScanTask{0, true});

    std::vector<std::thread> threads;
    for (std::uint64_t i = 0; i < workers; ++i) {
        auto t = launcher.start("vesk-scan-" + std::to_string(i),
                                [&] { scan_worker(shared, fs, cancel, progress); });
        if (!t) break;
        threads.push_back(std::move(*t));
    }
    if (threads.empty()) scan_worker(shared, fs, cancel, progress);
    for (std::thread& t : threads) t.join();

    std::optional<std::string> root_error;
    std::vector<Node> nodes;
    std::uint64_t unreadable;
    bool stopped;
    {
        std::lock_guard lock(shared.mutex);
        root_error = std::move(shared.root_error);
        stopped = cancel.load() || shared.stop;
        if (!root_error && !stopped) nodes = std::move(shared.nodes);
        unreadable = shared.unreadable;
    }

    progress.unreadable = unreadable;
    if (root_error) {
        progress.cancelled = false;
        progress.done = true;
        (void)events.send(ScanEvent{ScanEvent::Failed{std::move(*root_error)}});
        return;
    }
    if (stopped) {
        progress.cancelled = true;
        progress.done = true;
        (void)events.send(ScanEvent{ScanEvent::Cancelled{}});
        return;
    }

    roll_up(nodes);
    sort_children(nodes);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    const std::uint64_t folder_count = nodes.size() - 1;
    progress.folders = folder_count;
    progress.cancelled = false;
    progress.done = true;
    ScanTree tree;
    tree.nodes = std::move(nodes);
    tree.root = 0;
    tree.root_path = root;
    tree.join_rule = shared.join_rule;
    tree.total_files = progress.files.load();
    tree.total_folders = folder_count;
    tree.unreadable_folders = unreadable;
    tree.elapsed_ms = ms.count() < 0 ? 0 : static_cast<std::uint64_t>(ms.count());
    (void)events.send(ScanEvent{ScanEvent::Finished{std::move(tree)}});
}

}  // namespace vesk

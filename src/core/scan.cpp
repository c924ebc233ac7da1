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

bool merge_listing(std::vector<Node>& nodes, std::deque<ScanTask>& tasks, const ScanTask& task,
                   std::vector<DirEntry>& entries, ScanProgress& progress,
                   const std::function<bool()>& should_stop) {
    // Counters are summed locally and published once: the same saturated totals, fewer atomics.
    std::uint64_t files = 0, bytes = 0, folders = 0, own = 0;
    bool stopped = false;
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
            if (merge_listing(shared.nodes, shared.tasks, *task, listing.value(), progress,
                              [&] { return shared.stop || cancel.load(); }))
                shared.stop = true;
        } catch (...) {
            // Out of memory while merging: the tree is incomplete, so the scan ends as stopped.
            shared.stop = true;
        }
        finish();
        lock.unlock();
        // The listing and the path are released here, outside the lock.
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

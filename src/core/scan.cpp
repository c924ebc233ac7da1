#include "core/scan.h"

#include <algorithm>
#include <array>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "core/finish_tree.h"
#include "core/name_units.h"
#include "core/parallel_for.h"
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
    current_folder.reset();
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
    if (entering > MAX_NODES - nodes.size()) throw std::length_error("too many folders");
    const std::size_t needed = nodes.size() + entering;
    if (needed > nodes.capacity()) nodes.reserve(std::max(needed, nodes.capacity() * 2));
    std::vector<ChildId>& children = nodes[folder].children;
    if (children.size() + entering > children.capacity())
        children.reserve(std::max(children.size() + entering, children.capacity() * 2));
}

// Appends a sub-folder of `folder` where reserve_for made room: nothing here can throw.
void append_reserved(std::vector<Node>& nodes, NodeId folder, FolderName name) {
    const auto id = static_cast<ChildId>(nodes.size());
    nodes.emplace_back();
    nodes.back().set_parent(folder);
    nodes.back().set_name(std::move(name));
    nodes[folder].children.push_back(id);
}

}  // namespace

bool merge_listing(std::vector<Node>& nodes, NodeId folder, std::vector<DirEntry>& entries,
                   ScanProgress& progress, const std::function<bool()>& should_stop) {
    // Counters are summed locally and published once: the same saturated totals, fewer atomics.
    std::uint64_t files = 0, bytes = 0, folders = 0, own = 0;
    bool stopped = false;
    std::size_t entering = 0;
    for (const DirEntry& e : entries) entering += e.is_dir && e.descend;
    reserve_for(nodes, folder, entering);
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
            append_reserved(nodes, folder, FolderName(e.name, e.units));
            folders = sat_add(folders, 1);
        }
    }
    Node& n = nodes[folder];
    n.own_size = sat_add(n.own_size, own);
    n.file_count = sat_add(n.file_count, files);
    atomic_sat_add(progress.files, files);
    atomic_sat_add(progress.bytes, bytes);
    atomic_sat_add(progress.folders, folders);
    return stopped;
}

bool merge_staged(std::vector<Node>& nodes, NodeId folder, StagedListing& staged, ScanProgress& progress,
                  const std::function<bool()>& should_stop) {
    reserve_for(nodes, folder, staged.names.size());
    std::uint64_t folders = 0;
    for (std::size_t i = 0; i < staged.names.size(); ++i) {
        if (i % CANCEL_CHECK_INTERVAL == 0 && should_stop()) {
            atomic_sat_add(progress.folders, folders);
            return true;
        }
        append_reserved(nodes, folder, std::move(staged.names[i]));
        folders = sat_add(folders, 1);
    }
    Node& n = nodes[folder];
    n.own_size = sat_add(n.own_size, staged.own_size);
    n.file_count = sat_add(n.file_count, staged.files);
    atomic_sat_add(progress.files, staged.files);
    atomic_sat_add(progress.bytes, staged.own_size);
    atomic_sat_add(progress.folders, folders);
    return false;
}

namespace {

StagedListingResult guarded_stage_dir(const FileSystem& fs, const PlatformPath& path,
                                      const std::atomic<bool>& cancel, FileCollector& files) {
    constexpr const char* kPanicked = "filesystem read panicked";
    try {
        return fs.stage_dir(path, cancel, files);
    } catch (const std::exception& e) {
        const std::string what = e.what() ? e.what() : "";
        return ReadDirError::failed(what.empty() ? kPanicked : what);
    } catch (...) {
        return ReadDirError::failed(kPanicked);
    }
}

// What a worker copies of a taken folder under the lock, to make its path after letting go: the
// arena and the queue may change while it does. Copied into buffers the worker keeps, so taking a
// folder allocates nothing and touches nothing another worker writes.
struct TakenFolder {
    NodeId id = 0;
    PlatformPath path;      // the path of the folder it was listed in; its own once made
    std::uint64_t tie = 0;  // the tie key of the folder it was listed in; its own once made
    std::string name;       // its name
    PlatformPath units;     // the name's own units, where it has them
    PlatformPath scratch;   // the name's units where they are made from its text

    void take(const ScanShared& shared, NodeId taken) {
        id = taken;
        if (id == 0) return;
        path.assign(shared.listed_in.front().folder);
        tie = shared.listed_in.front().tie;
        const Node& n = shared.nodes[id];
        name.assign(n.name());
        units.assign(n.units());
    }

    // The folder's path: the one it was listed in with its name joined on.
    void make_path(const ScanShared& shared) {
        if (id == 0) {
            path = shared.root_path;
            tie = folder_tie_key(path);
        } else {
            const PlatformPathView own = name_units(name, units, scratch);
            shared.join_rule(path, own);
            // Chained from the parent's, so that a deep folder costs its name rather than its path.
            tie = sub_folder_tie_key(tie, own);
        }
    }
};

// Wakes waiting workers for `count` new folders: one for one, else all of them (one system call,
// where a wake-up each would cost one per worker). Called outside the lock, so that a woken worker
// does not at once wait for the lock its waker still holds.
void wake(ScanShared& shared, std::uint64_t count) {
    if (count == 1) shared.changed.notify_one();
    if (count > 1) shared.changed.notify_all();
}

}  // namespace

namespace {

// A folder taken to be listed, and what its listing left for the worker to hand back.
struct Task {
    TakenFolder taken;
    std::optional<StagedListing> staged;
    std::optional<PlatformPath> folder_path;  // a copy for the queue, made outside the lock
    std::optional<ReadDirError> failure;
    bool out_of_memory = false;

    // What the last listing left is released here, outside the lock.
    void reset() {
        staged.reset();
        folder_path.reset();
        failure.reset();
        out_of_memory = false;
    }
};

// A worker takes up to this many queued folders at once, lists them one after another and hands
// them back together: each time it takes the lock is a time it may wait for it, and with many
// folders of a few files each the workers would otherwise meet at the lock for every one. Only when
// plenty are queued, so that no worker is left idle for what another holds.
constexpr std::size_t MAX_TAKEN = 4;
constexpr std::uint64_t QUEUED_PER_TAKEN = 64;

void scan_folders(ScanShared& shared, const FileSystem& fs, const std::atomic<bool>& cancel,
                  ScanProgress& progress, FileCollector& files) {
    // Ends a task: the caller holds the lock. The last task to end with nothing queued lets every
    // waiting worker leave, and the coordinator roll up the tree; after a stop, the last to end
    // lets the coordinator read what the tasks found.
    const auto finish = [&] {
        --shared.active;
        if (shared.active == 0 && (shared.stop || shared.next_task >= shared.nodes.size()))
            shared.changed.notify_all();
    };
    const auto stop_all = [&] {
        shared.stop = true;
        shared.changed.notify_all();
    };
    std::array<Task, MAX_TAKEN> tasks;
    std::size_t taken_count = 0;
    std::uint64_t to_wake = 0;  // the wake-up owed once the lock is let go
    std::unique_lock lock(shared.mutex);
    for (;;) {
        for (;;) {
            if (shared.stop) return;
            if (cancel.load()) {
                stop_all();
                return;
            }
            if (shared.next_task < shared.nodes.size()) break;
            if (shared.active == 0) return;
            ++shared.waiting;
            shared.changed.wait(lock);
            --shared.waiting;
        }
        const std::uint64_t queued = shared.nodes.size() - shared.next_task;
        const std::size_t want =
            static_cast<std::size_t>(std::clamp<std::uint64_t>(queued / QUEUED_PER_TAKEN, 1, MAX_TAKEN));
        taken_count = 0;
        bool failed_to_take = false;
        while (taken_count < want && shared.next_task < shared.nodes.size()) {
            const NodeId id = shared.next_task++;
            ++shared.active;
            try {
                if (id != 0)
                    while (shared.listed_in.front().end <= id) shared.listed_in.pop_front();
                tasks[taken_count].taken.take(shared, id);
                ++taken_count;
            } catch (...) {
                // Out of memory for the name: the tree would be incomplete, so the scan ends as stopped.
                stop_all();
                finish();
                failed_to_take = true;
                break;
            }
        }
        if (failed_to_take && taken_count == 0) continue;
        lock.unlock();
        wake(shared, std::exchange(to_wake, 0));

        for (std::size_t i = 0; i < taken_count; ++i) {
            Task& task = tasks[i];
            task.reset();
            if (cancel.load()) {
                task.failure = ReadDirError::cancelled();
                continue;
            }
            TakenFolder& taken = task.taken;
            try {
                taken.make_path(shared);
                progress.current_folder.offer(taken.path);
                files.begin_listing(taken.id, taken.tie);
                StagedListingResult listing = guarded_stage_dir(fs, taken.path, cancel, files);
                if (listing)
                    files.commit_listing();
                else
                    files.discard_listing();
                if (listing) {
                    task.staged = std::move(listing.value());
                    if (!task.staged->names.empty()) task.folder_path = taken.path;
                } else {
                    task.failure = std::move(listing.error());
                }
            } catch (...) {
                task.out_of_memory = true;  // as when merging fails
                files.discard_listing();
            }
        }

        lock.lock();
        // Handed back in the order they were taken, so that the tree's ids are as if one by one.
        std::uint64_t added = 0;
        for (std::size_t i = 0; i < taken_count; ++i) {
            Task& task = tasks[i];
            if (task.out_of_memory || (task.failure && task.failure->is_cancelled())) {
                stop_all();
                finish();
                continue;
            }
            if (task.failure) {
                if (task.taken.id != 0) {
                    shared.unreadable = sat_add(shared.unreadable, 1);
                    atomic_sat_add(progress.unreadable, 1);
                    try {
                        shared.unreadable_ids.push_back(task.taken.id);
                    } catch (...) {
                        stop_all();  // out of memory, as when merging fails
                    }
                } else if (!shared.root_error) {
                    shared.root_error = std::move(task.failure->message);
                }
                finish();
                continue;
            }
            if (shared.stop || cancel.load()) {
                stop_all();
                finish();
                continue;
            }
            try {
                const auto should_stop = [&] { return shared.stop || cancel.load(); };
                const NodeId before = shared.nodes.size();
                if (task.folder_path)
                    shared.listed_in.push_back(ListedIn{before + task.staged->names.size(),
                                                        std::move(*task.folder_path), task.taken.tie});
                if (merge_staged(shared.nodes, task.taken.id, *task.staged, progress, should_stop))
                    stop_all();
                added += shared.nodes.size() - before;
            } catch (...) {
                // Out of memory while merging: the tree is incomplete, so the scan ends as stopped.
                stop_all();
            }
            finish();
        }
        // This worker takes one of the new folders itself, straight away.
        to_wake = std::min<std::uint64_t>(added > 0 ? added - 1 : 0, shared.waiting);
    }
}

}  // namespace

void scan_worker(ScanShared& shared, const FileSystem& fs, const std::atomic<bool>& cancel,
                 ScanProgress& progress) {
    FileCollector files;
    files.share_floors(shared.floors);
    scan_folders(shared, fs, cancel, progress, files);
    files.order_lists();
    std::unique_lock lock(shared.mutex);
    while (shared.files) {
        FileCollector left = std::move(*shared.files);
        shared.files.reset();
        lock.unlock();
        bool failed = false;
        try {
            files.merge(std::move(left));
        } catch (...) {
            failed = true;  // out of memory: the collection would be incomplete
        }
        lock.lock();
        if (failed) {
            shared.stop = true;
            shared.changed.notify_all();
        }
    }
    ++shared.workers_left;
    if (shared.workers != shared.workers_left) {
        shared.files = std::move(files);
        // Once the workers are counted, the last to leave finishes the collections with the help
        // of every one that waits for it; one that leaves before they are counted cannot know
        // whether a last one will come.
        if (!shared.workers) return;
        ++shared.finishers;
        shared.changed.wait(lock, [&] { return shared.file_finish || shared.finish_given_up; });
        if (!shared.file_finish) return;
    } else {
        // The last to leave: no other collection is coming.
        ++shared.finishers;
        std::unique_ptr<FileFinish> made;
        if (!shared.stop) {
            lock.unlock();
            try {
                made = std::make_unique<FileFinish>(std::move(files));
            } catch (...) {
                // out of memory: the collection would be incomplete
            }
            lock.lock();
        }
        if (!made) {
            shared.stop = true;
            shared.finish_given_up = true;
            shared.changed.notify_all();
            return;
        }
        shared.file_finish = std::move(made);
        shared.changed.notify_all();
    }
    FileFinish& finish = *shared.file_finish;
    lock.unlock();
    finish.run();
    lock.lock();
    if (++shared.finished_runs == shared.finishers) {
        lock.unlock();
        std::optional<FileStats> stats;
        try {
            stats = finish.take();
        } catch (...) {
            // out of memory: the collection would be incomplete
        }
        lock.lock();
        if (stats)
            shared.file_stats = std::move(stats);
        else
            shared.stop = true;
        shared.file_stats_taken = true;
        shared.changed.notify_all();
    } else {
        shared.changed.wait(lock, [&] { return shared.file_stats_taken; });
    }
    lock.unlock();
    // What the lists left is freed here, by every worker at once.
    while (finish.release_one()) {
    }
}

std::uint64_t scan_worker_count(std::uint32_t processors) {
    if (processors == 0) return 4;
    return std::clamp<std::uint64_t>(processors, 2, MAX_THREADS);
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
    shared.nodes.emplace_back();  // named by finish_tree
    shared.root_path = root;
    shared.join_rule = fs.join_rule();

    std::vector<std::thread> threads;
    for (std::uint64_t i = 0; i < workers; ++i) {
        auto t = launcher.start("vesk-scan-" + std::to_string(i),
                                [&] { scan_worker(shared, fs, cancel, progress); });
        if (!t) break;
        threads.push_back(std::move(*t));
    }
    if (threads.empty()) {
        {
            std::lock_guard lock(shared.mutex);
            shared.workers = 1;
        }
        scan_worker(shared, fs, cancel, progress);
    }

    std::optional<std::string> root_error;
    std::vector<Node> nodes;
    std::uint64_t unreadable;
    std::vector<NodeId> unreadable_ids;
    bool stopped;
    {
        std::unique_lock lock(shared.mutex);
        if (!shared.workers) shared.workers = threads.size();
        // Once the last task ended with nothing queued, the tree is whole: it is rolled up while the
        // workers finish their collections. After a stop, the tasks under way still end first, so
        // that what they found is known (a root that failed to list wins over a cancellation).
        shared.changed.wait(lock, [&] {
            return shared.active == 0 && (shared.stop || shared.next_task >= shared.nodes.size());
        });
        root_error = std::move(shared.root_error);
        stopped = cancel.load() || shared.stop;
        if (!root_error && !stopped) nodes = std::move(shared.nodes);
        unreadable = shared.unreadable;
        unreadable_ids = std::move(shared.unreadable_ids);
    }
    if (!root_error && !stopped) {
        roll_up(nodes);
        sort_children(nodes);
    }
    for (std::thread& t : threads) t.join();
    std::optional<FileStats> file_stats;
    FileCollector files;
    {
        std::lock_guard lock(shared.mutex);
        stopped = stopped || cancel.load() || shared.stop;
        file_stats = std::move(shared.file_stats);
        if (shared.files) files = std::move(*shared.files);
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

    ScanTree tree;
    tree.nodes = std::move(nodes);
    tree.unreadable_folders = unreadable;
    tree.unreadable_ids = std::move(unreadable_ids);
    tree.file_stats = file_stats ? std::move(*file_stats) : std::move(files).finish();
    finish_tree(tree, {root, fs.display_name(root), shared.join_rule}, started, progress);
    (void)events.send(ScanEvent{ScanEvent::Finished{std::move(tree)}});
}

}  // namespace vesk

#pragma once
// The folder a scan is reading, for a progress screen that looks a few times a second. A worker
// publishes a copy only after the screen has taken the last one, so the scan pays one relaxed atomic
// load a folder and one short lock per look, and the screen never waits: when a worker holds the lock
// it shows the copy it took before.

#include <atomic>
#include <mutex>
#include <utility>

#include "core/native_path.h"

namespace vesk {

class CurrentFolder {
public:
    // A worker that has just taken `path` to list it.
    void offer(const PlatformPath& path) noexcept {
        if (!wanted_.load(std::memory_order_relaxed)) return;
        if (!wanted_.exchange(false, std::memory_order_acquire)) return;  // another worker answered
        const std::lock_guard lock(mutex_);
        try {
            published_ = path;
            fresh_ = true;
        } catch (...) {
            // Out of memory for the copy: the screen keeps the folder it shows.
        }
    }

    // The reader: the latest folder published (empty before the first), asking for the next one.
    // Only one thread may read.
    const PlatformPath& take() noexcept {
        if (const std::unique_lock lock(mutex_, std::try_to_lock); lock.owns_lock() && fresh_) {
            std::swap(shown_, published_);
            fresh_ = false;
        }
        wanted_.store(true, std::memory_order_release);
        return shown_;
    }

    // Forgets what was published; the reader's copy stays until something new is.
    void reset() noexcept {
        const std::lock_guard lock(mutex_);
        published_.clear();
        fresh_ = false;
        wanted_.store(true, std::memory_order_relaxed);
    }

private:
    std::atomic<bool> wanted_{true};
    std::mutex mutex_;
    PlatformPath published_;  // guarded by mutex_
    bool fresh_ = false;      // guarded by mutex_: published_ has not been taken yet
    PlatformPath shown_;      // the reader's own
};

}  // namespace vesk

#pragma once
// Work split over a few threads: the calling one and helpers started for one call and joined before
// it returns. The items are handed out one at a time as threads become free, so a helper that starts
// late (on a busy machine) takes fewer items instead of holding up the rest.

#include <concepts>
#include <cstddef>
#include <functional>
#include <mutex>
#include <type_traits>
#include <utility>

#include "core/result.h"

namespace vesk {

// The most threads work is split over when the caller leaves the choice to the processor count:
// beyond it the work here is bound by memory and the disk, not by processors.
inline constexpr unsigned MAX_THREADS = 8;

// The processor count, 1 to MAX_THREADS. Asked of the system once.
unsigned processor_threads();

// How many threads `items` items are worth when a thread should have at least `items_per_thread` of
// them: 1 to processor_threads().
unsigned threads_for(std::size_t items, std::size_t items_per_thread);

namespace detail {
// Runs item(index, worker) for every index below `count` on up to `threads` threads, and returns
// when every thread has finished. `item` returns false (or throws) to stop: no thread takes another
// index after that. A helper that cannot be started is done without.
void run_parallel(std::size_t count, unsigned threads,
                  const std::function<bool(std::size_t, unsigned)>& item);
}  // namespace detail

// Runs job(index) or job(index, worker) for every index in [0, count), each exactly once, on this
// thread and up to `threads` - 1 helpers (0 counts as 1), and returns when all have finished. `worker`
// (below `threads`, 0 for this thread) tells the job which thread runs it, for state kept per
// thread; no two jobs run on the same worker at once.
//
// Failure stops the hand-out: once a job has failed no thread takes another index (those taken run).
// A job that returns Result<void> fails with its error, and the first failure is returned; a job
// that returns void fails by throwing, and the first exception is thrown here once every thread has
// finished.
template <class Job>
auto parallel_for(std::size_t count, unsigned threads, Job&& job) {
    const auto call = [&job](std::size_t index, unsigned worker) -> decltype(auto) {
        if constexpr (std::invocable<Job&, std::size_t, unsigned>)
            return job(index, worker);
        else
            return job(index);
    };
    using Returned = decltype(call(std::size_t{}, 0u));
    if constexpr (std::is_void_v<Returned>) {
        detail::run_parallel(count, threads, [&](std::size_t index, unsigned worker) {
            call(index, worker);
            return true;
        });
    } else {
        static_assert(std::is_same_v<Returned, Result<void>>, "a job returns void or Result<void>");
        Result<void> first{};
        std::mutex lock;
        detail::run_parallel(count, threads, [&](std::size_t index, unsigned worker) {
            Result<void> r = call(index, worker);
            if (r) return true;
            const std::lock_guard hold(lock);
            if (first) first = std::move(r);
            return false;
        });
        return first;
    }
}

}  // namespace vesk

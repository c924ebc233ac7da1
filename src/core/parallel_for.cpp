/*
 * Sizes a thread team and runs indexed work on it. The calling thread and its helpers draw indices
 * from one shared atomic counter until it reaches the count or a stop flag is set. The first
 * exception caught is kept under a mutex and rethrown after the joins.
 */
#include "core/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace vesk {

unsigned processor_threads() {
    // Asked once: the C library may read it from a file each time.
    static const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, MAX_THREADS);
    return threads;
}

unsigned threads_for(std::size_t items, std::size_t items_per_thread) {
    // With 100 per thread, 199 items stay on one thread and 350 get up to three.
    if (items_per_thread == 0 || items < 2 * items_per_thread) return 1;
    return static_cast<unsigned>(std::clamp<std::size_t>(items / items_per_thread, 1, processor_threads()));
}

namespace detail {

void run_parallel(std::size_t count, unsigned threads,
                  const std::function<bool(std::size_t, unsigned)>& item) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    std::exception_ptr failed;
    std::mutex failed_lock;
    const auto work = [&](unsigned worker) {
        // The stop flag is tested before an index is drawn, so a drawn index below `count` is
        // always run.
        for (std::size_t i; !stopped.load(std::memory_order_relaxed) &&
                            (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            try {
                if (!item(i, worker)) stopped = true;
            } catch (...) {
                stopped = true;
                const std::lock_guard hold(failed_lock);
                if (!failed) failed = std::current_exception();
            }
        }
    };
    const auto wanted = static_cast<unsigned>(std::min<std::size_t>(std::max(threads, 1u), count));
    std::vector<std::thread> helpers;
    try {
        if (wanted > 1) helpers.reserve(wanted - 1);
        for (unsigned worker = 1; worker < wanted; ++worker) helpers.emplace_back(work, worker);
    } catch (const std::system_error&) {
        // Fewer threads: the ones running take the rest.
    } catch (const std::bad_alloc&) {
    }
    work(0);
    // Joining comes before the rethrow: destroying a joinable std::thread would terminate the
    // program, and `failed` can then be read without the lock.
    for (std::thread& t : helpers) t.join();
    if (failed) std::rethrow_exception(failed);
}

}  // namespace detail
}  // namespace vesk

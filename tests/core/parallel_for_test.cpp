// parallel_for: every index exactly once on any number of threads, per-thread state that no two jobs
// share at once, and the first failure stopping the hand-out. Run under ThreadSanitizer too.
#include "core/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vesk {
namespace {

TEST(ParallelFor, RunsEveryIndexExactlyOnceOnAnyNumberOfThreads) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
        for (unsigned threads = 0; threads <= 2 * MAX_THREADS; ++threads) {
            SCOPED_TRACE(std::to_string(count) + " items, " + std::to_string(threads) + " threads");
            const auto runs = std::make_unique<std::atomic<int>[]>(count + 1);
            // Each worker's slot is touched by one job at a time: plain ints, checked by TSan.
            std::vector<std::size_t> per_worker(std::max(threads, 1u), 0);
            std::atomic<bool> worker_in_range{true};
            parallel_for(count, threads, [&](std::size_t i, unsigned worker) {
                runs[i].fetch_add(1);
                if (worker >= per_worker.size()) {
                    worker_in_range = false;
                    return;
                }
                ++per_worker[worker];
            });
            EXPECT_TRUE(worker_in_range);
            std::size_t total = 0;
            for (const std::size_t n : per_worker) total += n;
            EXPECT_EQ(total, count);
            for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << i;
        }
    }
}

TEST(ParallelFor, AJobOfIndexAloneAndAResultJob) {
    std::vector<int> out(100, 0);
    parallel_for(out.size(), 4, [&](std::size_t i) { out[i] = static_cast<int>(i) * 2; });
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], static_cast<int>(i) * 2);

    const Result<void> fine = parallel_for(out.size(), 4, [&](std::size_t) -> Result<void> { return {}; });
    EXPECT_TRUE(fine.ok());
    const Result<void> none = parallel_for(0, 4, [&](std::size_t) -> Result<void> { return Error{"never"}; });
    EXPECT_TRUE(none.ok());
}

// On one thread the order is the indices', so what a failure stops is exact; on several, the failure
// is returned or thrown whichever thread met it.
TEST(ParallelFor, TheFirstFailureStopsTheHandOut) {
    std::size_t ran = 0;
    const Result<void> failed = parallel_for(100, 1, [&](std::size_t i) -> Result<void> {
        ++ran;
        if (i == 10) return Error{"record 10 is damaged"};
        return {};
    });
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "record 10 is damaged");
    EXPECT_EQ(ran, 11u);

    ran = 0;
    EXPECT_THROW(parallel_for(100, 1,
                              [&](std::size_t i) {
                                  ++ran;
                                  if (i == 5) throw std::runtime_error("out of memory");
                              }),
                 std::runtime_error);
    EXPECT_EQ(ran, 6u);

    for (const unsigned threads : {2u, 8u}) {
        std::atomic<std::size_t> started{0};
        const Result<void> r = parallel_for(10000, threads, [&](std::size_t i, unsigned) -> Result<void> {
            started.fetch_add(1);
            if (i % 7 == 3) return Error{"damaged"};
            return {};
        });
        ASSERT_FALSE(r.ok()) << threads;
        EXPECT_EQ(r.error().message, "damaged");
        EXPECT_LT(started.load(), 10000u) << threads;
        EXPECT_THROW(parallel_for(1000, threads,
                                  [](std::size_t i) {
                                      if (i == 500) throw std::runtime_error("boom");
                                  }),
                     std::runtime_error);
    }
}

TEST(ThreadsFor, OneUntilTheItemsAreWorthTwoThenUpToTheProcessors) {
    const unsigned processors = processor_threads();
    EXPECT_GE(processors, 1u);
    EXPECT_LE(processors, MAX_THREADS);
    EXPECT_EQ(threads_for(0, 100), 1u);
    EXPECT_EQ(threads_for(199, 100), 1u);
    EXPECT_EQ(threads_for(200, 100), std::min(2u, processors));
    EXPECT_EQ(threads_for(1'000'000, 1), processors);
    EXPECT_EQ(threads_for(1'000'000, 0), 1u);
}

}  // namespace
}  // namespace vesk

// A bounded stress test of the scan engine: randomised trees on the fake file system, scanned with 1 to
// 32 workers, launchers that refuse threads, listings that fail, throw or stall, folders not to enter,
// cancellation at random moments and receivers that are read late, polled or dropped. The expected
// outcome of every scan is computed from the generated tree alone, never from another scan.
//
// Every test runs VESK_STRESS_ITERATIONS cases (default 20) with the seeds VESK_STRESS_SEED,
// VESK_STRESS_SEED + 1, ... (default 1). A seed fixes the tree and the scan settings, so a failure
// names its seed and is rerun alone with
//     VESK_STRESS_SEED=<seed> VESK_STRESS_ITERATIONS=1 ./scan_stress_test
// A soak is the same binary with many iterations, for example
//     VESK_STRESS_ITERATIONS=20000 VESK_STRESS_SEED=$RANDOM ./scan_stress_test
// Each scan runs under a watchdog that aborts the whole run, naming the seed, when a scan has not
// ended after 30 s: that catches a deadlock, never mere slowness.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/scan.h"
#include "support/fake_file_system.h"
#include "support/random_tree.h"

namespace vesk {
namespace {

using testing::Expected;
using testing::FakeFileSystem;
using testing::RandomTree;
using testing::Rng;

// Bounds one call of run, not a test or the whole soak: each scan gets its own Watchdog, so the
// number of iterations has no bearing on it.
constexpr std::chrono::seconds SCAN_BOUND{30};

// --- settings from the environment ----------------------------------------------------------------

std::uint64_t env_number(const char* name, std::uint64_t fallback) {
    // An unset variable and one set to nothing both give the fallback without a complaint.
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // strtoull stops at the first character it can't use, so anything left over means the text is
    // not a plain number: "12x" stops at the x and is rejected whole instead of running as 12. The
    // failure is recorded against the running test, so for_each_seed then stops after its first
    // case.
    if (*end != '\0') {
        ADD_FAILURE() << name << "=" << text << " is not a number; using " << fallback;
        return fallback;
    }
    return value;
}

std::uint64_t first_seed() {
    return env_number("VESK_STRESS_SEED", 1);
}
std::uint64_t iterations() {
    return env_number("VESK_STRESS_ITERATIONS", 20);
}

// Call this only while a test is running: current_test_info() is null outside one. The filter
// narrows the rerun to the same test, since each test draws its own plans from a seed.
std::string rerun_hint(std::uint64_t seed) {
    return "seed " + std::to_string(seed) + " (rerun: VESK_STRESS_SEED=" + std::to_string(seed) +
           " VESK_STRESS_ITERATIONS=1 ./scan_stress_test --gtest_filter=" +
           ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ")";
}

// --- one scan and what it showed -------------------------------------------------------------------

enum class Launch { System, RefuseAll, RefuseAfter };
// BeforeStart sets the flag before run_scan is called, FromThread sets it from a helper thread
// after a delay, and FromReadHook sets it from inside a chosen listing. Only FromThread is a race,
// so check accepts more than one outcome for it.
enum class Cancel { None, BeforeStart, FromThread, FromReadHook };
// AfterEnd and Polled keep the receiver, so the event can be checked. With the two Dropped modes
// check has only the progress counters to go by.
enum class Receive { AfterEnd, Polled, DroppedBefore, DroppedDuring };

// The settings of one scan. The defaults describe the plainest one: a single worker, no refusals,
// no cancel, and the event read once the scan is over. The delays and counts matter only with the
// mode they belong to and are otherwise left at 0.
struct Plan {
    std::uint64_t workers = 1;
    Launch launch = Launch::System;
    std::uint64_t allow = 0;  // threads started before refusing, for RefuseAfter
    Cancel cancel = Cancel::None;
    std::uint64_t cancel_delay_us = 0;
    std::uint64_t cancel_after_reads = 0;
    Receive receive = Receive::AfterEnd;
    std::uint64_t drop_delay_us = 0;

    // Goes into the watchdog's message and into every failure that check reports, so a failing
    // case can be told from the other scans of the same seed.
    std::string text() const {
        std::string s = std::to_string(workers) + " workers, ";
        s += launch == Launch::System      ? "every thread started"
             : launch == Launch::RefuseAll ? "every thread refused"
                                           : "threads refused after " + std::to_string(allow);
        s += cancel == Cancel::None          ? ", not cancelled"
             : cancel == Cancel::BeforeStart ? ", cancelled before it began"
             : cancel == Cancel::FromThread
                 ? ", cancelled from a thread after " + std::to_string(cancel_delay_us) + " us"
                 : ", cancelled by the " + std::to_string(cancel_after_reads) + "th listing";
        s += receive == Receive::AfterEnd ? ", event read after the end"
             : receive == Receive::Polled ? ", event polled during the scan"
             : receive == Receive::DroppedBefore
                 ? ", receiver dropped before the scan"
                 : ", receiver dropped after " + std::to_string(drop_delay_us) + " us";
        return s;
    }
};

// The ranges overlap on purpose of coverage: each one starts at 0, so short delays come up more
// often than a single draw up to 5000 would give, while some still land late in a scan or after
// it.
std::uint64_t random_delay_us(Rng& rng) {
    switch (rng.between(0, 3)) {
        case 0:
            return 0;
        case 1:
            return rng.between(0, 100);
        case 2:
            return rng.between(0, 1000);
        default:
            return rng.between(0, 5000);
    }
}

// Each draw moves rng on, so adding, removing or reordering draws here changes the plans that
// existing seeds stand for. The tests adjust the returned plan afterwards and leave the sequence
// of draws inside this function alone.
Plan random_plan(Rng& rng, const RandomTree& tree) {
    Plan p;
    p.workers = rng.between(1, 32);
    switch (rng.between(0, 3)) {
        case 0:
            p.launch = Launch::RefuseAll;
            break;
        case 1:
            // allow stays between 1 and workers - 1, so at least one thread starts and at least
            // one is refused. A single worker leaves no such number, and the plan then keeps
            // Launch::System.
            if (p.workers > 1) p.launch = Launch::RefuseAfter, p.allow = rng.between(1, p.workers - 1);
            break;
        default:
            break;
    }
    switch (rng.between(0, 7)) {
        case 0:
            p.cancel = Cancel::BeforeStart;
            break;
        case 1:
        case 2:
        case 3:
            p.cancel = Cancel::FromThread, p.cancel_delay_us = random_delay_us(rng);
            break;
        case 4:
        case 5:
            p.cancel = Cancel::FromReadHook;
            // Reaches two past the number of folders the scan enters, so some plans never fire the
            // hook. With 5 entered folders, a draw of 5 cancels in the last listing, while 6 or 7
            // leaves the scan to end by itself.
            p.cancel_after_reads = rng.between(1, tree.expected.entered.size() + 2);
            break;
        default:
            break;
    }
    switch (rng.between(0, 5)) {
        case 0:
            p.receive = Receive::DroppedBefore;
            break;
        case 1:
            p.receive = Receive::DroppedDuring, p.drop_delay_us = random_delay_us(rng);
            break;
        case 2:
        case 3:
            p.receive = Receive::Polled;
            break;
        default:
            break;
    }
    return p;
}

// Refuses every thread after the first `allow`, counting what it was asked for.
class CountingLauncher : public ThreadLauncher {
public:
    // An allow of 0 refuses the very first thread.
    explicit CountingLauncher(std::uint64_t allow) : allow_(allow) {}
    std::optional<std::thread> start(const std::string& name, std::function<void()> body) const override {
        // Counts the request before deciding, so refused requests are included. With allow_ at 2,
        // requests 1 and 2 start threads and request 3 is refused, leaving asked at 3.
        if (++asked > allow_) return std::nullopt;
        return ThreadLauncher::start(name, std::move(body));
    }
    // Mutable because start is const, and public so that run can read the count after the scan.
    mutable std::atomic<std::uint64_t> asked{0};

private:
    std::uint64_t allow_;
};

// Aborts the run, naming the case, when the scope has not ended within SCAN_BOUND.
class Watchdog {
public:
    explicit Watchdog(std::string what)
        : thread_([this, what = std::move(what)] {
              std::unique_lock lock(mutex_);
              // The predicate covers a scope that ends before this thread begins to wait, and
              // spurious wake-ups as well. On a timeout wait_for returns the predicate's value, so
              // a scope that ended at the last moment still counts as ended.
              if (!ended_changed_.wait_for(lock, SCAN_BOUND, [&] { return ended_; })) {
                  std::fprintf(stderr,
                               "\nA scan did not end within %lld s, a deadlock or a lost wake-up: %s\n",
                               static_cast<long long>(SCAN_BOUND.count()), what.c_str());
                  std::fflush(stderr);
                  // A thread that is stuck can't be joined, so failing the test and going on is
                  // not possible; the whole process has to end here.
                  std::abort();
              }
          }) {}
    // The thread holds a pointer to this object, so a copy could not share or take over the wait.
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() {
        {
            // The flag changes under the mutex so that the change can't fall between the waiting
            // thread's test of it and its going to sleep, where the notification would be lost.
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        ended_changed_.notify_all();
        // The thread uses the mutex, the condition variable and the flag, so it must be over
        // before these members are destroyed.
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_changed_;
    bool ended_ = false;
    std::thread thread_;  // last: it uses the members above
};

enum class Kind { Finished, Cancelled, Failed };

// What run saw of one scan, copied out of the atomics and the progress after all helper threads
// were joined, so check can read it without locking.
struct Run {
    std::optional<ScanEvent> event;  // when the receiver was kept
    std::uint64_t events = 0;
    std::uint64_t reads = 0;
    // Threads the scan asked the launcher for, including a refused one.
    std::uint64_t asked = 0;
    bool hook_fired = false;
    bool read_elsewhere = false;           // some listing ran on a thread other than the caller's
    std::vector<std::string> read_faults;  // folders listed twice or that must not be listed
    bool done = false, cancelled = false;
    std::uint64_t files = 0, folders = 0, bytes = 0, unreadable = 0;  // the progress at the end
};

Run run(FakeFileSystem& fs, const RandomTree& tree, const Plan& plan, const std::string& at) {
    Run r;
    // Declared ahead of the channel and the helpers, so it is destroyed after them and also covers
    // a helper that never ends.
    Watchdog watchdog(at + ", " + plan.text());
    std::atomic<bool> cancel{plan.cancel == Cancel::BeforeStart};
    std::atomic<std::uint64_t> reads{0};
    std::atomic<bool> fired{false}, elsewhere{false};
    std::mutex reads_mutex;
    std::set<PlatformPath> read_paths;
    const auto caller = std::this_thread::get_id();
    fs.on_read = [&](const PlatformPath& path) {
        if (std::this_thread::get_id() != caller) elsewhere = true;
        {
            // Several workers may list at once, and the lock guards both the set of paths and
            // read_faults. Faults are collected here and reported by check from the test's own
            // thread.
            std::lock_guard lock(reads_mutex);
            if (!read_paths.insert(path).second)
                r.read_faults.push_back("listed twice: " + path_to_text(path));
            if (!tree.expected.entered.count(path))
                r.read_faults.push_back("must not be listed: " + path_to_text(path));
        }
        // The atomic increment gives each listing its own number, so exactly one listing can
        // match. The default of 0 matches none, because the first number is 1.
        if (++reads == plan.cancel_after_reads && plan.cancel == Cancel::FromReadHook) {
            fired = true;
            cancel = true;
        }
    };

    // For Launch::System the limit equals the largest number of workers that check expects, so the
    // launcher refuses nothing to a scan that keeps to it.
    const std::uint64_t allow = plan.launch == Launch::System      ? MAX_SCAN_WORKERS
                                : plan.launch == Launch::RefuseAll ? 0
                                                                   : plan.allow;
    CountingLauncher launcher(allow);
    auto channel = make_channel<ScanEvent>();
    Sender<ScanEvent> tx = std::move(channel.first);
    // Held in an optional so that it can be destroyed before or during the scan while the sender
    // lives on.
    std::optional<Receiver<ScanEvent>> rx(std::move(channel.second));
    if (plan.receive == Receive::DroppedBefore) rx.reset();

    // The helpers start before run_scan because it occupies this thread until the scan is over.
    std::vector<std::thread> helpers;
    if (plan.cancel == Cancel::FromThread)
        helpers.emplace_back([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(plan.cancel_delay_us));
            cancel = true;
        });
    if (plan.receive == Receive::DroppedDuring)
        helpers.emplace_back([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(plan.drop_delay_us));
            // Until the join below, only this helper touches rx in this mode, so the reset needs
            // no lock.
            rx.reset();
        });
    if (plan.receive == Receive::Polled)
        helpers.emplace_back([&] {
            for (;;) {
                Received<ScanEvent> got = rx->try_recv();
                if (got.status == RecvStatus::Closed) return;
                if (got.status == RecvStatus::Value) {
                    // The poller alone writes events and event while it runs, and this thread
                    // reads them only after the join. It keeps reading after the first value, so a
                    // second event would be counted.
                    ++r.events;
                    r.event = std::move(got.value);
                } else {
                    std::this_thread::yield();
                }
            }
        });

    ScanProgress progress;
    run_scan(fs, fs.root(), plan.workers, cancel, progress, tx, launcher);
    { auto gone = std::move(tx); }  // the poller ends once it sees the channel closed
    // Joining must come after the sender is destroyed, or the poller would loop for ever. A
    // cancelling helper may still be asleep when the scan ends; waiting for it keeps the cancel
    // flag alive until it has been written.
    for (std::thread& t : helpers) t.join();
    // The hook refers to local variables of this call, and the tests use the same fs for further
    // scans, so it must not outlive the call.
    fs.on_read = nullptr;

    if (plan.receive == Receive::AfterEnd) {
        // Reads until there is no further value instead of stopping at the first, so that check
        // can notice an event sent twice.
        for (;;) {
            Received<ScanEvent> got = rx->try_recv();
            if (got.status != RecvStatus::Value) break;
            ++r.events;
            r.event = std::move(got.value);
        }
    }
    r.reads = reads;
    r.asked = launcher.asked;
    r.hook_fired = fired;
    r.read_elsewhere = elsewhere;
    r.done = progress.done;
    r.cancelled = progress.cancelled;
    r.files = progress.files;
    r.folders = progress.folders;
    r.bytes = progress.bytes;
    r.unreadable = progress.unreadable;
    return r;
}

// --- checks ----------------------------------------------------------------------------------------

// The tree in child order, one line a folder: what two scans of one tree must agree on.
std::vector<std::string> shape_of(const ScanTree& t) {
    std::vector<std::string> lines;
    // An explicit stack instead of recursion, so a deep tree can't exhaust the call stack.
    std::vector<std::pair<NodeId, int>> stack{{t.root, 0}};
    while (!stack.empty()) {
        const auto [id, depth] = stack.back();
        stack.pop_back();
        const Node* n = t.node(id);
        if (!n) {
            // A child id without a node becomes a line of the output, so it shows up as a
            // difference and is not dereferenced.
            lines.push_back("bad id " + std::to_string(id));
            continue;
        }
        lines.push_back(std::string(static_cast<std::size_t>(depth), ' ') + std::string(n->name()) +
                        " size " + std::to_string(n->size) + " own " + std::to_string(n->own_size) +
                        " files " + std::to_string(n->file_count));
        // Pushed last child first because the stack hands back the newest entry: for children a, b
        // the pushes are b, a, and a with everything below it is written before b.
        for (auto c = n->children.rbegin(); c != n->children.rend(); ++c) stack.push_back({*c, depth + 1});
    }
    lines.push_back("files " + std::to_string(t.total_files) + " folders " + std::to_string(t.total_folders) +
                    " unreadable " + std::to_string(t.unreadable_folders));
    return lines;
}

Kind kind_of(const ScanEvent& e) {
    if (std::holds_alternative<ScanEvent::Finished>(e.outcome)) return Kind::Finished;
    if (std::holds_alternative<ScanEvent::Cancelled>(e.outcome)) return Kind::Cancelled;
    return Kind::Failed;
}

const char* kind_name(Kind k) {
    return k == Kind::Finished ? "Finished" : k == Kind::Cancelled ? "Cancelled" : "Failed";
}

// Checks every property of one scan; returns the finished tree, if there is one to look at.
std::optional<ScanTree> check(const RandomTree& tree, const Plan& plan, Run r, const std::string& seed_text) {
    const std::string at = seed_text + ", " + plan.text();
    const Expected& e = tree.expected;
    const bool kept = plan.receive == Receive::AfterEnd || plan.receive == Receive::Polled;

    EXPECT_TRUE(r.done) << "progress not marked done; " << at;
    for (const std::string& fault : r.read_faults) ADD_FAILURE() << fault << "; " << at;
    if (kept) {
        EXPECT_EQ(r.events, 1u) << "events sent; " << at;
    }
    // The missing event has already been reported by the count above, and without it there is no
    // outcome to judge.
    if (kept && !r.event) return std::nullopt;

    // A dropped receiver leaves only the progress to tell the outcome by.
    const Kind kind = r.event          ? kind_of(*r.event)
                      : r.cancelled    ? Kind::Cancelled
                      : e.root_failure ? Kind::Failed
                                       : Kind::Finished;
    // Tells something only when an event was kept; otherwise kind was itself derived from
    // r.cancelled.
    EXPECT_EQ(r.cancelled, kind == Kind::Cancelled)
        << "progress.cancelled against a " << kind_name(kind) << " event; " << at;

    // The outcomes this plan allows.
    const std::uint64_t workers = std::min<std::uint64_t>(plan.workers, MAX_SCAN_WORKERS);
    // Starts from the one outcome an uncancelled scan of this tree has: Failed if the root can't
    // be listed, Finished if not. The cancel mode then widens or replaces it.
    bool may_finish = !e.root_failure, may_fail = e.root_failure.has_value(), may_cancel = false;
    switch (plan.cancel) {
        case Cancel::None:
            break;
        case Cancel::BeforeStart:
            may_finish = may_fail = false, may_cancel = true;
            EXPECT_EQ(r.reads, 0u) << "listings after a cancel before the start; " << at;
            EXPECT_EQ(r.asked, 0u) << "threads asked for after a cancel before the start; " << at;
            break;
        case Cancel::FromThread:
            // The thread may win or lose the race against the scan, so Cancelled is added and the
            // uncancelled outcome stays allowed.
            may_cancel = true;
            break;
        case Cancel::FromReadHook:
            // Without the cancel the scan lists every entered folder once, so the hook fires exactly
            // when there are that many listings; a cancel inside a listing always ends Cancelled.
            EXPECT_EQ(r.hook_fired, e.entered.size() >= plan.cancel_after_reads)
                << "listings " << r.reads << "; " << at;
            if (r.hook_fired) may_finish = may_fail = false, may_cancel = true;
            break;
    }
    const bool allowed = (kind == Kind::Finished && may_finish) || (kind == Kind::Failed && may_fail) ||
                         (kind == Kind::Cancelled && may_cancel);
    EXPECT_TRUE(allowed) << "ended " << kind_name(kind) << "; expected" << (may_finish ? " Finished" : "")
                         << (may_fail ? " Failed" : "") << (may_cancel ? " Cancelled" : "") << "; " << at;

    if (plan.cancel == Cancel::FromThread && r.asked == 0) {
        // The cancel came before the scan began: it starts nothing.
        EXPECT_EQ(kind, Kind::Cancelled) << at;
        EXPECT_EQ(r.reads, 0u) << "listings after a cancel before the start; " << at;
    } else if (plan.cancel != Cancel::BeforeStart) {
        // A scan asks once per worker and stops at the first refusal. With 32 workers and allow at
        // 5 that makes 6 requests, five granted and one refused. The number is exact for cancelled
        // scans too, so a cancel may come before the first request but may not cut the launching
        // short.
        const std::uint64_t asked = plan.launch == Launch::System      ? workers
                                    : plan.launch == Launch::RefuseAll ? 1
                                                                       : std::min(workers, plan.allow + 1);
        EXPECT_EQ(r.asked, asked) << "threads asked for (none after a refusal); " << at;
    }
    if (plan.launch == Launch::RefuseAll) {
        EXPECT_FALSE(r.read_elsewhere) << "with every thread refused, the calling thread lists; " << at;
    }
    // A cancelled scan may list fewer folders than the tree has to enter, but no scan may list
    // more.
    EXPECT_LE(r.reads, e.entered.size()) << at;

    if (kind == Kind::Failed) {
        if (r.event) {
            // When the tree expects no root failure, the outcome check above has already failed;
            // value_or keeps this line from reading an empty optional.
            EXPECT_EQ(std::get<ScanEvent::Failed>(r.event->outcome).message, e.root_failure.value_or(""))
                << at;
        }
        EXPECT_EQ(r.files, 0u) << at;
        return std::nullopt;
    }
    if (kind != Kind::Finished) return std::nullopt;

    // From here on the scan ran to its end, so the totals must match exactly, whatever the number
    // of workers, refusals or receiver mode.
    EXPECT_EQ(r.reads, e.entered.size()) << "listings of a finished scan; " << at;
    EXPECT_EQ(r.files, e.files) << "progress.files; " << at;
    EXPECT_EQ(r.folders, e.folders) << "progress.folders; " << at;
    EXPECT_EQ(r.bytes, e.bytes) << "progress.bytes; " << at;
    EXPECT_EQ(r.unreadable, e.unreadable) << "progress.unreadable; " << at;
    // A dropped receiver took the tree with it, so the progress totals are all that can be
    // compared.
    if (!r.event) return std::nullopt;
    // Moves the tree out of r, which is why check takes its Run by value.
    ScanTree t = std::move(std::get<ScanEvent::Finished>(r.event->outcome).tree);
    EXPECT_EQ(t.total_files, e.files) << "total_files; " << at;
    EXPECT_EQ(t.total_folders, e.folders) << "total_folders; " << at;
    EXPECT_EQ(t.unreadable_folders, e.unreadable) << "unreadable_folders; " << at;
    // Files have no nodes of their own, and the extra node is the root, which the folder count
    // leaves out: 3 folders make 4 nodes.
    EXPECT_EQ(t.nodes.size(), e.folders + 1) << "nodes; " << at;
    EXPECT_EQ(t.root_node().size, e.bytes) << "root size; " << at;
    // Equal totals could still hide sizes or folders in the wrong place, so the tree is also
    // compared with the model in detail.
    if (const auto diff = difference_from_model(tree, t)) ADD_FAILURE() << *diff << "; " << at;
    return t;
}

// --- the cases -------------------------------------------------------------------------------------

// Runs `body(at, rng, tree, fs)` once for each seed of this run, stopping at the first seed that fails.
// `at` names the seed and how to rerun it; `rng` goes on from where the tree's generation ended.
template <class Body>
void for_each_seed(Body body) {
    // Each case goes from seed to tree to expected outcome, and only then to the body, which draws
    // plans and hands the result of run to check. Nothing carries over between seeds, so a seed
    // rerun alone sees the same tree and plans.
    const std::uint64_t first = first_seed(), count = iterations();
    for (std::uint64_t seed = first; seed < first + count; ++seed) {
        const std::string at = rerun_hint(seed);
        Rng rng(seed);
        RandomTree tree = random_tree(rng);
        FakeFileSystem fs(tree.description);
        // Must come before the body: random_plan, the read hook and check all use tree.expected.
        work_out_expected(tree, fs);
        body(at, rng, tree, fs);
        // Looks at the test's result because a failed ASSERT inside the body leaves only the body,
        // not this loop.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "stopped at the first failing case: " << at;
            return;
        }
    }
}

TEST(ScanStress, ScansThatAreNotCancelledFinishWithTheExpectedTotals) {
    for_each_seed([](const std::string& at, Rng& rng, const RandomTree& tree, FakeFileSystem& fs) {
        for (int i = 0; i < 3; ++i) {
            Plan p = random_plan(rng, tree);
            p.cancel = Cancel::None;
            // Refusing every thread has a test of its own below, so these scans always get at
            // least one started thread.
            if (p.launch == Launch::RefuseAll) p.launch = Launch::System;
            (void)check(tree, p, run(fs, tree, p, at), at);
        }
    });
}

TEST(ScanStress, WithEveryThreadRefusedTheCallingThreadScans) {
    for_each_seed([](const std::string& at, Rng& rng, const RandomTree& tree, FakeFileSystem& fs) {
        for (int i = 0; i < 2; ++i) {
            Plan p = random_plan(rng, tree);
            p.launch = Launch::RefuseAll;
            // The first scan has to run to its natural end on the calling thread, while the second
            // keeps whatever cancel mode was drawn.
            if (i == 0) p.cancel = Cancel::None;
            (void)check(tree, p, run(fs, tree, p, at), at);
        }
    });
}

TEST(ScanStress, CancelledScansEndCancelledOrFinishExactly) {
    for_each_seed([](const std::string& at, Rng& rng, const RandomTree& tree, FakeFileSystem& fs) {
        for (int i = 0; i < 4; ++i) {
            Plan p = random_plan(rng, tree);
            // Gives every scan of this test some form of cancel. It may still come too late, and
            // check then requires the complete, exact result.
            if (p.cancel == Cancel::None)
                p.cancel = Cancel::FromThread, p.cancel_delay_us = random_delay_us(rng);
            (void)check(tree, p, run(fs, tree, p, at), at);
        }
    });
}

TEST(ScanStress, OneAndThirtyTwoWorkersGiveTheSameTree) {
    for_each_seed([](const std::string& at, Rng&, const RandomTree& tree, FakeFileSystem& fs) {
        // The plans are fixed and use no random draws: one worker with the event read at the end,
        // against 32 with the receiver polled. Both keep the receiver, so check returns a tree for
        // each scan that finishes.
        Plan one, many;
        many.workers = 32;
        many.receive = Receive::Polled;
        const std::optional<ScanTree> a = check(tree, one, run(fs, tree, one, at), at);
        const std::optional<ScanTree> b = check(tree, many, run(fs, tree, many, at), at);
        ASSERT_EQ(a.has_value(), b.has_value()) << at;
        if (!a) return;  // the root failed: nothing to compare
        const std::vector<std::string> sa = shape_of(*a), sb = shape_of(*b);
        const auto mismatch = std::mismatch(sa.begin(), sa.end(), sb.begin(), sb.end());
        EXPECT_TRUE(mismatch.first == sa.end() && mismatch.second == sb.end())
            << "1 worker: '" << (mismatch.first == sa.end() ? "(end)" : *mismatch.first) << "', 32 workers: '"
            << (mismatch.second == sb.end() ? "(end)" : *mismatch.second) << "' at line "
            << (mismatch.first - sa.begin()) << "; " << at;
    });
}

}  // namespace
}  // namespace vesk

/*
 * The scan's life is driven here by hand, from start to results, notice or refusal, over a fake
 * file system and a fake window host. start_scan puts a job in the state and gives its work to the
 * host, which keeps it until the test calls run_thread. The outcome waits in the job's channel
 * until poll_scan takes it and changes mode, tree and notice. A test therefore has to start, run
 * and poll in that order, and leaving out a step is how it holds a scan at a chosen stage. The
 * cancel flag is shared by the job and its thread, so a stop or a replacement reaches work that
 * has yet to run.
 */
#include "ui/scan_lifecycle.h"

#include <gtest/gtest.h>

#include "fake_window_host.h"
#include "notice_print.h"
#include "support/fake_fast_scan.h"
#include "ui/folder_views.h"

namespace vesk::ui {
namespace {

using testing::FakeFastScan;
using testing::FakeFileSystem;
using testing::FakeWindowHost;

// The three files add up to 1000 + 536 + 10 = 1546 bytes, which the status line shows as 1.55 KB.
// Changing a size here changes the texts and the sort order expected further down.
struct Fixture {
    std::shared_ptr<FakeFileSystem> fs = std::make_shared<FakeFileSystem>(R"(
        a.txt 1000
        b.txt 536
        sub/
        sub/c.txt 10
    )");
    FakeWindowHost host{fs};
    AppState state = make_app_state(96, false, "Local Disk (C:)");

    Fixture() {
        state.client_width = 1280;
        state.client_height = 800;
    }
    // The screen behind the last box shown, as it stood while the box was open.
    struct BehindBox {
        // Both members start at values the tests don't expect, an empty mode and a pending stop,
        // so a box that never opened can't pass for one that opened over the right screen.
        std::optional<ViewMode> mode;
        bool stop_requested = true;
    } behind_box;
    // Call this before the action that opens the box, because the copy is taken while the box is
    // up. The returned reference points into the fixture and shows what later boxes record too.
    // The handler keeps a pointer to the fixture, which must stay where it is.
    const BehindBox& watch_boxes() {
        host.on_modal = [this](std::string_view) { behind_box = {state.mode, state.stop_requested}; };
        return behind_box;
    }
    // Starts a scan of the fake root and runs it to its end, without polling.
    void scan_to_end() {
        start_scan(state, host, fs->root());
        // The newest thread is the last one stored. The start must have succeeded: with no thread
        // stored, the index would wrap around.
        host.run_thread(host.threads.size() - 1);
    }
};

TEST(StartScan, SwitchesToScanningWithAFreshJob) {
    Fixture f;
    // A notice left from an earlier scan, so that its absence after the start proves that starting
    // clears it.
    f.state.notice = plain_notice("Scan cancelled.");
    start_scan(f.state, f.host, f.fs->root());
    EXPECT_EQ(f.state.mode, ViewMode::Scanning);
    ASSERT_TRUE(f.state.scan_job);
    EXPECT_EQ(f.state.scan_job->path, f.fs->root());
    EXPECT_FALSE(f.state.notice);
    EXPECT_EQ(f.host.thread_names, std::vector<std::string>{"vesk-scan"});
    // The order matters: a kill after the start would leave the new job with nothing to poll it.
    EXPECT_EQ(f.host.timer_calls, (std::vector<std::string>{"kill", "kill", "start"}));
    EXPECT_EQ(status_text(f.state), "Scanning\u2026 0 files \u00B7 0 bytes");
}

TEST(StartScan, NotAFolderShowsTheBoxAndChangesNothing) {
    Fixture f;
    start_scan(f.state, f.host, f.fs->root());
    // The address of the flag identifies the job. A replacement job would have a flag of its own,
    // so an equal address later shows that this one was kept.
    const auto* job_before = &*f.state.scan_job->cancel;
    const PlatformPath gone = path_from_text("gone");
    f.host.missing.insert(gone);
    start_scan(f.state, f.host, gone);
    ASSERT_EQ(f.host.errors.size(), 1u);
    EXPECT_EQ(f.host.errors[0], (FakeWindowHost::Box{"That folder can't be scanned",
                                                     "It doesn't exist or it isn't a folder."}));
    ASSERT_TRUE(f.state.scan_job);  // the running scan is left alone
    EXPECT_EQ(&*f.state.scan_job->cancel, job_before);
    EXPECT_FALSE(f.state.scan_job->cancel->load());
}

TEST(StartScan, ThreadRefusedShowsTheSystemText) {
    Fixture f;
    f.host.refuse_threads = true;
    start_scan(f.state, f.host, f.fs->root());
    ASSERT_EQ(f.host.errors.size(), 1u);
    EXPECT_EQ(f.host.errors[0].caption, "Couldn't start the scan");
    EXPECT_EQ(f.host.errors[0].text, "The system is out of threads.");
    // No scan was running, so nothing was cancelled and no notice appears. The second half of the
    // test differs in just this.
    EXPECT_EQ(f.state.mode, ViewMode::Idle);
    EXPECT_FALSE(f.state.scan_job);
    EXPECT_FALSE(f.state.notice);

    // Refused while another scan ran, whose Stop was pressed: that scan is cancelled, so the screen
    // behind the box already shows the welcome screen, with no stop pending.
    f.host.refuse_threads = false;
    start_scan(f.state, f.host, f.fs->root());
    // A copy of the handle keeps the flag readable after the state has dropped the job.
    auto old_cancel = f.state.scan_job->cancel;
    request_stop(f.state, f.host);
    f.host.refuse_threads = true;
    const auto& behind = f.watch_boxes();
    start_scan(f.state, f.host, f.fs->root());
    EXPECT_TRUE(old_cancel->load());
    EXPECT_EQ(behind.mode, ViewMode::Idle);
    EXPECT_FALSE(behind.stop_requested);
    EXPECT_EQ(f.state.mode, ViewMode::Idle);
    EXPECT_FALSE(f.state.stop_requested);
    EXPECT_EQ(f.state.notice, plain_notice("Scan cancelled."));
}

// The timer is set after the thread has started, so this failure comes later than a refused thread
// and leaves a job to be undone. A running scan is lost, with a notice, while results already on
// screen survive.
TEST(StartScan, TimerRefusedIsAFailedStartThatCancelsTheNewJob) {
    struct Case {
        const char* what;
        void (*setup)(Fixture&);
        ViewMode behind_box;  // and after it
        std::optional<Notice> notice;
    };
    const Case cases[] = {
        {"from the welcome screen", [](Fixture&) {}, ViewMode::Idle, std::nullopt},
        {"while a scan runs", [](Fixture& f) { start_scan(f.state, f.host, f.fs->root()); }, ViewMode::Idle,
         plain_notice("Scan cancelled.")},
        {"over results",
         [](Fixture& f) {
             f.scan_to_end();
             poll_scan(f.state, f.host);
         },
         ViewMode::Results, std::nullopt},
    };
    for (const auto& c : cases) {
        Fixture f;
        c.setup(f);
        // Both numbers are taken after the setup, which may have stored a thread and read folders
        // itself. The count is also the index of the next thread: 0 from the welcome screen, 1 in
        // the other two cases.
        const std::size_t started = f.host.threads.size();
        const std::uint64_t reads = f.fs->reads();
        // Refused only now, since the setup's own scan needs its timer.
        f.host.refuse_timer = true;
        const auto& behind = f.watch_boxes();
        start_scan(f.state, f.host, f.fs->root());
        ASSERT_EQ(f.host.errors.size(), 1u) << c.what;
        EXPECT_EQ(f.host.errors[0],
                  (FakeWindowHost::Box{"Couldn't start the scan", "The timer could not be set."}))
            << c.what;
        EXPECT_EQ(behind.mode, c.behind_box) << c.what;
        EXPECT_FALSE(behind.stop_requested) << c.what;
        EXPECT_EQ(f.state.mode, c.behind_box) << c.what;
        EXPECT_EQ(f.state.tree.has_value(), c.behind_box == ViewMode::Results) << c.what;
        EXPECT_FALSE(f.state.scan_job) << c.what;
        EXPECT_FALSE(f.host.timer_on) << c.what;
        EXPECT_EQ(f.state.notice, c.notice) << c.what;
        // The new job's thread started before the timer was refused; cancelled, it lists nothing.
        ASSERT_EQ(f.host.threads.size(), started + 1) << c.what;
        f.host.run_thread(started);
        EXPECT_EQ(f.fs->reads(), reads) << c.what;
    }
}

TEST(PollScan, FinishedOpensTheResultsAtTheRoot) {
    Fixture f;
    f.scan_to_end();
    poll_scan(f.state, f.host);
    EXPECT_EQ(f.state.mode, ViewMode::Results);
    EXPECT_FALSE(f.state.scan_job);
    EXPECT_FALSE(f.host.timer_on);
    ASSERT_TRUE(f.state.tree);
    EXPECT_EQ(f.state.scanned_root, f.fs->root());
    EXPECT_EQ(f.state.folder_in_view, 0u);
    EXPECT_EQ(f.state.tree_selection, NodeId{0});
    EXPECT_EQ(f.state.expanded, (std::unordered_set<NodeId>{0}));
    ASSERT_EQ(f.state.list_rows.size(), 3u);  // sub, a.txt, b.txt by size descending
    // The 1000 bytes of a.txt are the most, against 536 for b.txt and 10 for all of sub.
    EXPECT_EQ(f.state.list_rows[0].name, "a.txt");
    // The root and sub: files get no row in the tree, and sub shows because the root starts
    // expanded.
    EXPECT_EQ(f.state.tree_rows.size(), 2u);
    // Finding the text at position 0 means that the status starts with it. The one folder counted
    // is sub, without the root.
    EXPECT_EQ(status_text(f.state).rfind("1.55 KB \u00B7 3 files \u00B7 1 folder \u00B7 ", 0), 0u);
}

// The system's text is trimmed and put after a fixed sentence. When trimming leaves nothing, as in
// the last case, a general explanation takes its place.
TEST(PollScan, FailureTextsBecomeNotices) {
    struct Case {
        const char* sent;
        const char* notice;
    };
    const Case cases[] = {
        {"Access is denied. (C:\\x)", "Couldn't scan that folder. Access is denied. (C:\\x)"},
        {"  padded \r\n", "Couldn't scan that folder. padded"},
        {" \t\r\n ", "Couldn't scan that folder. It may have been moved or isn't readable."},
    };
    for (const auto& c : cases) {
        auto fs = std::make_shared<FakeFileSystem>(std::string("/ !fail ") + "x");
        FakeWindowHost host(fs);
        AppState state = make_app_state(96, false, std::nullopt);
        start_scan(state, host, fs->root());
        // Replace the coordinator with one that sends the case's text.
        auto [tx, rx] = make_channel<ScanEvent>();
        // The stored thread is never run, so the event sent below is the only one the poll can
        // find.
        state.scan_job->events = std::move(rx);
        (void)tx.send(ScanEvent{ScanEvent::Failed{c.sent}});
        poll_scan(state, host);
        EXPECT_EQ(state.mode, ViewMode::Idle);
        EXPECT_EQ(state.notice, plain_notice(c.notice)) << c.sent;
        EXPECT_EQ(status_text(state), c.notice);
    }
}

// A closed channel without an event counts as a failure. An open one that is still empty means
// that the scan goes on, as the next test shows.
TEST(PollScan, ChannelClosedWithoutAnEvent) {
    Fixture f;
    start_scan(f.state, f.host, f.fs->root());
    f.host.threads.clear();  // the coordinator ends without sending: its sender goes with it
    poll_scan(f.state, f.host);
    EXPECT_EQ(f.state.mode, ViewMode::Idle);
    EXPECT_EQ(f.state.notice, plain_notice("Couldn't scan that folder. The scan stopped unexpectedly."));
}

TEST(PollScan, NothingYetKeepsScanning) {
    Fixture f;
    start_scan(f.state, f.host, f.fs->root());
    const int before = f.host.invalidations;
    poll_scan(f.state, f.host);
    EXPECT_EQ(f.state.mode, ViewMode::Scanning);
    EXPECT_TRUE(f.host.timer_on);
    // A poll that finds nothing still asks for one repaint. Without it the counters in the status
    // line would stand still on screen.
    EXPECT_EQ(f.host.invalidations, before + 1);
}

TEST(RequestStop, TwiceSendsOneRequestAndShowsStopping) {
    Fixture f;
    start_scan(f.state, f.host, f.fs->root());
    // The request only raises the flag. The mode stays Scanning until the coordinator has answered
    // and a poll has taken the answer.
    request_stop(f.state, f.host);
    EXPECT_TRUE(f.state.stop_requested);
    EXPECT_TRUE(f.state.scan_job->cancel->load());
    const int before = f.host.invalidations;
    request_stop(f.state, f.host);
    EXPECT_EQ(f.host.invalidations, before);  // the second press does nothing
    EXPECT_EQ(status_text(f.state), "Scanning\u2026 0 files \u00B7 0 bytes \u00B7 Stopping\u2026");
    f.host.run_thread(0);  // the coordinator sees the flag and sends Cancelled
    poll_scan(f.state, f.host);
    EXPECT_EQ(f.state.mode, ViewMode::Idle);
    EXPECT_EQ(f.state.notice, plain_notice("Scan cancelled."));
    EXPECT_FALSE(f.state.stop_requested);
}

// Thread 0 belongs to the replaced scan and thread 1 to the new one. If the old event could still
// reach the state, the first poll would end the wait with the wrong outcome.
TEST(StartScan, AReplacedScanNeverReportsBack) {
    Fixture f;
    start_scan(f.state, f.host, f.fs->root());
    auto old_cancel = f.state.scan_job->cancel;
    start_scan(f.state, f.host, f.fs->path("sub"));
    EXPECT_TRUE(old_cancel->load());
    f.host.run_thread(0);  // the old coordinator ends; its event goes nowhere
    poll_scan(f.state, f.host);
    EXPECT_EQ(f.state.mode, ViewMode::Scanning);  // still waiting for the new scan
    f.host.run_thread(1);
    poll_scan(f.state, f.host);
    ASSERT_EQ(f.state.mode, ViewMode::Results);
    EXPECT_EQ(f.state.tree->root_node().name(), "sub");
}

TEST(Rescan, OfADeletedRootKeepsTheResults) {
    Fixture f;
    f.scan_to_end();
    poll_scan(f.state, f.host);
    f.host.missing.insert(f.fs->root());
    rescan(f.state, f.host);
    EXPECT_EQ(f.host.errors.size(), 1u);
    EXPECT_EQ(f.state.mode, ViewMode::Results);
    EXPECT_TRUE(f.state.tree);

    f.host.missing.clear();
    // With the root back, the same call starts a job while the mode stays Results. The mode alone
    // therefore doesn't tell whether a scan is running; scan_job does.
    rescan(f.state, f.host);
    EXPECT_TRUE(f.state.scan_job);
    EXPECT_EQ(f.state.mode, ViewMode::Results);  // the old tree stays on screen while it runs
    EXPECT_TRUE(f.state.tree);
}

TEST(Rescan, DoesNothingWithoutResults) {
    Fixture f;
    rescan(f.state, f.host);
    EXPECT_TRUE(f.host.thread_names.empty());
    EXPECT_TRUE(f.host.errors.empty());
}

TEST(StatusText, IdleAndElapsed) {
    Fixture f;
    EXPECT_EQ(status_text(f.state), "Choose a folder to scan");
    f.scan_to_end();
    poll_scan(f.state, f.host);
    // The unit is chosen before rounding: 59999 ms is still under a minute and rounds to 60.0 s,
    // while 60000 ms switches to minutes and seconds. The time ends the text here because no
    // folder is unreadable and the tree came from a listing.
    for (auto [ms, tail] : {std::pair<std::uint64_t, const char*>{59999, "60.0 s"}, {60000, "1m 00s"}}) {
        f.state.tree->elapsed_ms = ms;
        const std::string s = status_text(f.state);
        EXPECT_EQ(s.substr(s.size() - std::string(tail).size()), tail);
    }
    f.state.tree->unreadable_folders = 2;
    EXPECT_NE(status_text(f.state).find(" \u00B7 2 unreadable"), std::string::npos);
}

TEST(StatusText, SaysWhenTheTreeCameFromTheVolumesTable) {
    Fixture f;
    f.scan_to_end();
    poll_scan(f.state, f.host);
    const std::string listed = status_text(f.state);
    EXPECT_EQ(listed.find("MFT"), std::string::npos);
    f.state.tree->source = ScanSource::Mft;
    EXPECT_EQ(status_text(f.state), listed + " \u00B7 MFT");
    f.state.tree->unreadable_folders = 2;
    // The source stays last, after the count of unreadable folders.
    EXPECT_TRUE(status_text(f.state).ends_with(" \u00B7 2 unreadable \u00B7 MFT")) << status_text(f.state);
}

// The two trees differ in size, 12.3 KB from the fast scan and 1.55 KB from the listing, so the
// status line tells which one was opened. A usable answer saves every folder read; an unavailable
// one falls back to the listing without a box.
TEST(StartScan, TriesTheFastScanFirstAndListsWhatItCant) {
    for (const bool usable : {true, false}) {
        SCOPED_TRACE(usable ? "usable" : "unavailable");
        Fixture f;
        auto fast = std::make_shared<FakeFastScan>();
        fast->answer = usable ? FakeFastScan::Answer::Tree : FakeFastScan::Answer::Unavailable;
        fast->tree = testing::small_fast_tree();
        f.host.fast = fast;
        f.scan_to_end();
        ASSERT_EQ(fast->calls().size(), 1u);
        EXPECT_EQ(fast->calls()[0].root, f.fs->root());
        EXPECT_EQ(f.fs->reads() == 0, usable);
        poll_scan(f.state, f.host);
        ASSERT_EQ(f.state.mode, ViewMode::Results);
        EXPECT_EQ(f.state.tree->source, usable ? ScanSource::Mft : ScanSource::Listing);
        const std::string s = status_text(f.state);
        EXPECT_EQ(
            s.rfind(usable ? "12.3 KB \u00B7 3 files \u00B7 1 folder \u00B7 " : "1.55 KB \u00B7 3 files", 0),
            0u)
            << s;
        EXPECT_EQ(s.ends_with(" \u00B7 MFT"), usable) << s;
        EXPECT_TRUE(f.host.errors.empty());  // no box either way
    }
}

TEST(RequestStop, DuringTheFastScanCancelsWithoutListing) {
    Fixture f;
    auto fast = std::make_shared<FakeFastScan>();
    fast->tree = testing::small_fast_tree();
    // This runs inside scan_to_end, in the middle of the fast scan, so the stop arrives while the
    // work is under way. A cancelled fast scan must not be taken for an unavailable one, or the
    // listing would start after all and the reads would no longer be 0.
    fast->during = [&f] {
        EXPECT_EQ(status_text(f.state),
                  "Scanning\u2026 7 files \u00B7 28.7 KB");  // the table's counters move
        request_stop(f.state, f.host);
    };
    f.host.fast = fast;
    f.scan_to_end();
    poll_scan(f.state, f.host);
    EXPECT_EQ(f.state.mode, ViewMode::Idle);
    EXPECT_EQ(f.state.notice, plain_notice("Scan cancelled."));
    EXPECT_EQ(f.fs->reads(), 0u);
}

TEST(ScanElapsed, WholeMillisecondsSinceStart) {
    Fixture f;
    // Without a job there is no start time to count from, and the answer is 0.
    EXPECT_EQ(scan_elapsed_ms(f.state, f.host.clock), 0u);
    start_scan(f.state, f.host, f.fs->root());
    // 1234999 microseconds are 1234.999 ms: the fraction is cut off, not rounded up to 1235.
    EXPECT_EQ(scan_elapsed_ms(f.state, f.host.clock + std::chrono::microseconds(1234999)), 1234u);
}

}  // namespace
}  // namespace vesk::ui

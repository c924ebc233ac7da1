/*
 * Runs run_scan_preferring and run_fast_scan against a fake table scan and a fake disk. The first
 * asks the fast scan for a tree and finishes it as a listing would; if the fast scan is
 * unavailable, throws or gives no root node, the folders are listed instead, but a cancellation
 * ends the scan. The second has no listing to fall back on and reports the failure. Tests hand
 * over a cancel flag and a ScanProgress, take the single event from a channel, and use fs.reads()
 * and fast.calls() to see which of the two did the work.
 */
#include "core/fast_scan.h"

#include <gtest/gtest.h>

#include "support/fake_fast_scan.h"
#include "support/fake_file_system.h"

namespace vesk {
namespace {

using testing::FakeFastScan;
using testing::FakeFileSystem;
using Answer = FakeFastScan::Answer;

constexpr char DISK[] = R"(
    a.txt 1000
    b.txt 536
    sub/
    sub/c.txt 10
    sub/deeper/
    sub/deeper/d.txt 4096
)";

// Runs one scan on this thread; the one event it sent.
ScanEvent one_event(const std::function<void(const Sender<ScanEvent>&)>& run) {
    auto [tx, rx] = make_channel<ScanEvent>();
    run(tx);
    { auto gone = std::move(tx); }
    // The sender is destroyed by now, so once the queue is empty the next try_recv answers Closed.
    // That is how a second event, or a sender kept alive somewhere, would show up.
    Received<ScanEvent> first = rx.try_recv();
    EXPECT_EQ(first.status, RecvStatus::Value);
    EXPECT_EQ(rx.try_recv().status, RecvStatus::Closed) << "more than one event";
    // With no event the expectation above has already failed. The Cancelled outcome avoids
    // dereferencing an empty value, and tree_of then gives null.
    return first.status == RecvStatus::Value ? std::move(*first.value) : ScanEvent{ScanEvent::Cancelled{}};
}

// The pointer reaches into the event, so the event must outlive it. Any outcome but Finished gives
// null.
const ScanTree* tree_of(const ScanEvent& e) {
    const auto* f = std::get_if<ScanEvent::Finished>(&e.outcome);
    return f ? &f->tree : nullptr;
}

// The listing's own tree of the same disk, for comparison.
ScanTree listed_tree(const FakeFileSystem& fs) {
    std::atomic<bool> cancel{false};
    ScanProgress progress;
    ScanEvent e =
        one_event([&](const Sender<ScanEvent>& tx) { run_scan(fs, fs.root(), 1, cancel, progress, tx); });
    const ScanTree* t = tree_of(e);
    // A scan that did not finish gives an empty tree, which a caller has to rule out before it
    // compares.
    return t ? *t : ScanTree{};
}

// Folder by folder: paths, sizes, counts and child order (one worker each: the same ids).
void expect_same_tree(const ScanTree& a, const ScanTree& b) {
    // This must come first and stop the function: the loop below indexes b with the ids of a.
    ASSERT_EQ(a.nodes.size(), b.nodes.size());
    EXPECT_EQ(a.total_files, b.total_files);
    EXPECT_EQ(a.total_folders, b.total_folders);
    EXPECT_EQ(a.source, b.source);
    for (NodeId id = 0; id < a.nodes.size(); ++id) {
        EXPECT_EQ(node_path(a, id), node_path(b, id));
        EXPECT_EQ(a.nodes[id].name(), b.nodes[id].name());
        EXPECT_EQ(a.nodes[id].size, b.nodes[id].size);
        EXPECT_EQ(a.nodes[id].file_count, b.nodes[id].file_count);
        EXPECT_EQ(a.nodes[id].children, b.nodes[id].children);
    }
}

// Adds the backslash without looking at what the folder ends with, so a root joined with "sub"
// becomes the root plus "\sub" on any platform. A path built by another rule would differ where
// the separator does.
void join_with_backslash(PlatformPath& folder, PlatformPathView name) {
    folder.push_back(PathChar('\\'));
    folder.append(name);
}

class BackslashFileSystem : public FakeFileSystem {
public:
    using FakeFileSystem::FakeFileSystem;
    JoinRule join_rule() const override { return &join_with_backslash; }
};

TEST(FastScan, ATreeIsFinishedAsTheListingFinishesItsOwn) {
    const BackslashFileSystem fs(DISK);
    FakeFastScan fast;
    fast.tree = testing::small_fast_tree(3);
    // The name set here must not survive: the finished root takes the file system's display name
    // for the path that was asked for.
    fast.tree.nodes[0].set_name("whatever the table calls it");
    fast.tree.total_folders = 99;  // recounted from the nodes
    std::atomic<bool> cancel{false};
    ScanProgress progress;
    const ScanEvent e = one_event([&](const Sender<ScanEvent>& tx) {
        run_scan_preferring(&fast, fs, fs.root(), 1, cancel, progress, tx);
    });
    const ScanTree* t = tree_of(e);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->source, ScanSource::Mft);
    EXPECT_EQ(t->root_path, fs.root());
    EXPECT_EQ(t->root_node().name(), fs.display_name(fs.root()));
    EXPECT_EQ(node_path(*t, 1), fs.root() + path_from_text("\\sub"));  // the listing's join rule
    EXPECT_EQ(t->total_folders, 1u);
    EXPECT_EQ(t->root_node().size, 4u * 4096);
    // Zero reads show that the tree came from the table alone, with no folder listed on the side.
    EXPECT_EQ(fs.reads(), 0u) << "the disk was listed as well";
    ASSERT_EQ(fast.calls().size(), 1u);
    EXPECT_EQ(fast.calls()[0].root, fs.root());
    EXPECT_EQ(fast.calls()[0].join, fs.join_rule());
    // The counters end as a listing leaves them, whatever the table counted on the way.
    EXPECT_EQ(progress.files, t->total_files);
    EXPECT_EQ(progress.folders, 1u);
    EXPECT_EQ(progress.bytes, t->root_node().size);
    EXPECT_TRUE(progress.done);
    EXPECT_FALSE(progress.cancelled);
}

TEST(FastScan, WhatItCantScanIsListedWithTheSameResult) {
    const FakeFileSystem fs(DISK);
    const ScanTree listed = listed_tree(fs);
    // Guards the comparisons below: listed_tree gives an empty tree when its scan fails, and two
    // empty trees would pass as equal.
    ASSERT_EQ(listed.total_files, 4u);
    struct Case {
        const char* what;
        Answer answer;
    };
    // The fixture's tree is empty unless set: a table that gave no root node.
    for (const Case& c :
         {Case{"unavailable", Answer::Unavailable}, Case{"throws", Answer::Throws},
          Case{"throws something else", Answer::ThrowsOther}, Case{"no root node", Answer::Tree}}) {
        SCOPED_TRACE(c.what);
        // A fresh fake for each case, so that the call count of 1 below means one attempt and no
        // retry before the listing.
        FakeFastScan fast;
        fast.answer = c.answer;
        std::atomic<bool> cancel{false};
        ScanProgress progress;
        const ScanEvent e = one_event([&](const Sender<ScanEvent>& tx) {
            run_scan_preferring(&fast, fs, fs.root(), 1, cancel, progress, tx);
        });
        const ScanTree* t = tree_of(e);
        ASSERT_NE(t, nullptr);
        expect_same_tree(*t, listed);
        EXPECT_EQ(fast.calls().size(), 1u);
        // What the table had counted before it gave up is not left in the totals.
        EXPECT_EQ(progress.files, 4u);
        EXPECT_EQ(progress.bytes, listed.root_node().size);
    }
}

TEST(FastScan, WithoutOneTheListingRunsAlone) {
    const FakeFileSystem fs(DISK);
    std::atomic<bool> cancel{false};
    ScanProgress progress;
    const ScanEvent e = one_event([&](const Sender<ScanEvent>& tx) {
        // A null fast scan is a valid argument and means that the listing runs at once.
        run_scan_preferring(nullptr, fs, fs.root(), 1, cancel, progress, tx);
    });
    ASSERT_NE(tree_of(e), nullptr);
    expect_same_tree(*tree_of(e), listed_tree(fs));
}

TEST(FastScan, ACancellationIsNeverListedAfterwards) {
    const FakeFileSystem fs(DISK);
    struct Case {
        const char* what;
        Answer answer;
        bool cancel_before, cancel_during;
    };
    // The last case is the subtle one: Unavailable alone leads to a listing, so the flag has to be
    // looked at before the fallback starts. In the third a complete tree is dropped because the
    // flag was set while it was built.
    for (const Case& c : {Case{"cancelled by the table", Answer::Cancelled, false, false},
                          Case{"flag set before the start", Answer::Tree, true, false},
                          Case{"flag set while a tree was built", Answer::Tree, false, true},
                          Case{"flag set, then the table failed", Answer::Unavailable, false, true}}) {
        SCOPED_TRACE(c.what);
        FakeFastScan fast;
        fast.answer = c.answer;
        fast.tree = testing::small_fast_tree();
        std::atomic<bool> cancel{c.cancel_before};
        // The hook sets the flag from inside the fast scan's own call, so the timing is exact
        // without a second thread.
        if (c.cancel_during) fast.during = [&cancel] { cancel = true; };
        ScanProgress progress;
        const ScanEvent e = one_event([&](const Sender<ScanEvent>& tx) {
            run_scan_preferring(&fast, fs, fs.root(), 1, cancel, progress, tx);
        });
        EXPECT_TRUE(std::holds_alternative<ScanEvent::Cancelled>(e.outcome));
        EXPECT_EQ(fs.reads(), 0u);
        // A flag set beforehand is seen before the table is asked, hence no call at all. In the
        // other cases the table was asked once.
        EXPECT_EQ(fast.calls().size(), c.cancel_before ? 0u : 1u);
        EXPECT_TRUE(progress.cancelled);
        EXPECT_TRUE(progress.done);
    }
}

TEST(FastScanAlone, SaysWhyItCouldNotBeUsed) {
    const FakeFileSystem fs(DISK);
    FakeFastScan fast;
    fast.answer = Answer::Unavailable;
    fast.reason = "the volume can't be opened for reading: Access is denied.";
    std::atomic<bool> cancel{false};
    ScanProgress progress;
    const ScanEvent e = one_event(
        [&](const Sender<ScanEvent>& tx) { run_fast_scan(fast, fs, fs.root(), cancel, progress, tx); });
    const auto* failed = std::get_if<ScanEvent::Failed>(&e.outcome);
    ASSERT_NE(failed, nullptr);
    // With no listing to fall back on, the fast scan's own reason is what the user can be told, so
    // it must arrive unchanged.
    EXPECT_EQ(failed->message, fast.reason);
    EXPECT_EQ(fs.reads(), 0u);
    EXPECT_TRUE(progress.done);
    EXPECT_FALSE(progress.cancelled);
}

TEST(FastScanAlone, GivesItsTree) {
    const FakeFileSystem fs(DISK);
    FakeFastScan fast;
    fast.tree = testing::small_fast_tree();
    std::atomic<bool> cancel{false};
    ScanProgress progress;
    const ScanEvent e = one_event(
        [&](const Sender<ScanEvent>& tx) { run_fast_scan(fast, fs, fs.root(), cancel, progress, tx); });
    ASSERT_NE(tree_of(e), nullptr);
    EXPECT_EQ(tree_of(e)->source, ScanSource::Mft);
    EXPECT_EQ(tree_of(e)->total_files, 3u);
}

}  // namespace
}  // namespace vesk

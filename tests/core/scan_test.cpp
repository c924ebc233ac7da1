/*
 * Checks folder scanning from listing to finished tree, using a fake file system that is described
 * by text or filled by calls. Most tests go through a helper that calls run_scan on the test's own
 * thread, drops the sender and drains the channel; a second helper then unwraps the finished tree.
 * The cancel flag and the progress counters belong to the test and are shared with the scan, so
 * they are checked after run_scan has returned. A replacement thread launcher records and limits
 * thread starts. The merge functions are also called directly, on a node vector that already holds
 * the folder being filled.
 */
#include "core/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "core/saturating.h"
#include "support/fake_file_system.h"

namespace vesk {
namespace {

using testing::FakeFileSystem;

// Keeps the number of events next to the first one, so a test can notice a scan that reports its
// end twice.
struct Outcome {
    ScanEvent event;
    std::uint64_t events_seen;
};

// Runs a scan to its end on this thread and returns its one event.
Outcome scan(const FileSystem& fs, const PlatformPath& root, std::uint64_t workers, std::atomic<bool>& cancel,
             ScanProgress& progress, const ThreadLauncher& launcher = system_thread_launcher()) {
    auto [tx, rx] = make_channel<ScanEvent>();
    run_scan(fs, root, workers, cancel, progress, tx, launcher);
    { auto gone = std::move(tx); }
    // run_scan has returned by now, so its event is already queued and a receive that does not
    // wait is enough.
    auto first = rx.try_recv();
    EXPECT_EQ(first.status, RecvStatus::Value);
    // Starts at 1 for the event taken above; the loop adds the surplus ones and stops at the first
    // status other than Value.
    std::uint64_t seen = 1;
    while (rx.try_recv().status == RecvStatus::Value) ++seen;
    return {std::move(*first.value), seen};
}

// Takes the outcome by value so that the tree can be moved out of it. ASSERT macros need a void
// function, so a scan with another ending is recorded with ADD_FAILURE and yields an empty tree,
// and the calling test carries on with that.
ScanTree finished(Outcome o) {
    EXPECT_EQ(o.events_seen, 1u);
    auto* f = std::get_if<ScanEvent::Finished>(&o.event.outcome);
    if (!f) {
        ADD_FAILURE() << "the scan did not finish";
        return {};
    }
    return std::move(f->tree);
}

// For tests that need only the tree: the flag is never raised, and the progress is discarded.
ScanTree scan_tree(const FakeFileSystem& fs, std::uint64_t workers) {
    std::atomic<bool> cancel{false};
    ScanProgress progress;
    return finished(scan(fs, fs.root(), workers, cancel, progress));
}

// Counts the threads it was asked for and refuses every one after the first `allow`.
class RefusingLauncher : public ThreadLauncher {
public:
    explicit RefusingLauncher(int allow) : allow_(allow) {}
    std::optional<std::thread> start(const std::string& name, std::function<void()> body) const override {
        // The name is stored before the limit is checked, so a refused attempt counts too: with
        // `allow` 1, the second call makes two names and is the one refused.
        names.push_back(name);
        if (static_cast<int>(names.size()) > allow_) return std::nullopt;
        return ThreadLauncher::start(name, std::move(body));
    }
    // Mutable because `start` is const. No lock guards it, so calls to `start` must not overlap,
    // and tests read it once the scan is over.
    mutable std::vector<std::string> names;

private:
    int allow_;
};

// The names `docs` and `Docs` differ only in case and must stay two folders. Their totals are 4096
// + 1 + 7 = 4104 and 4097, which fixes their order by size. The file below `junction` is large
// enough to show up in any sum if that folder were entered.
const char* const TREE = R"(
    a.txt 100
    b.txt 0
    docs/
    docs/x 4096
    docs/y 1
    docs/deep/
    docs/deep/z 7
    Docs/
    Docs/q 4097
    junction/ !nodescend
    junction/hidden 999999
    empty/
)";

TEST(RunScan, BuildsTheRolledUpOrderedTree) {
    FakeFileSystem fs(TREE);
    std::atomic<bool> cancel{false};
    ScanProgress progress;
    ScanTree t = finished(scan(fs, fs.root(), 4, cancel, progress));
    ASSERT_EQ(t.nodes.size(), 5u);  // root, docs, deep, Docs, empty
    const Node& root = t.root_node();
    EXPECT_EQ(root.name(), "root");
    EXPECT_FALSE(root.parent());
    EXPECT_EQ(root.own_size, 100u);
    EXPECT_EQ(root.file_count, 2u);
    // Comes to 8301 bytes; the 999999 below `junction` are absent because that folder is not
    // entered.
    EXPECT_EQ(root.size, 100u + 4096 + 1 + 7 + 4097);
    EXPECT_EQ(t.total_files, 6u);
    // The root is not counted, and `junction` gets no node, so five nodes mean four folders.
    EXPECT_EQ(t.total_folders, 4u);
    EXPECT_EQ(t.unreadable_folders, 0u);
    std::vector<std::string> names;
    for (NodeId c : root.children) names.push_back(std::string(t.nodes[c].name()));
    EXPECT_EQ(names, (std::vector<std::string>{"docs", "Docs", "empty"}));  // 4104, 4097, 0 bytes
    // Progress agrees with the tree at the end.
    EXPECT_TRUE(progress.done);
    EXPECT_FALSE(progress.cancelled);
    EXPECT_EQ(progress.files, t.total_files);
    EXPECT_EQ(progress.folders, t.nodes.size() - 1);
    EXPECT_EQ(progress.bytes, root.size);
    // Each parent has a lower id than its child, so one pass from the last id to the first meets
    // children before their parents. The loop starts at 1 because the root has no parent.
    for (NodeId id = 1; id < t.nodes.size(); ++id) {
        ASSERT_TRUE(t.nodes[id].parent());
        EXPECT_LT(*t.nodes[id].parent(), id);
        EXPECT_EQ(node_path(t, id),
                  node_path(t, *t.nodes[id].parent()) + PathChar('/') + path_from_text(t.nodes[id].name()));
    }
}

TEST(RunScan, ALargeListingIsMergedWhole) {
    constexpr std::size_t STAGE_LISTING_AT = 4096;  // more than the arena's first growth steps
    std::string text;
    for (std::size_t i = 0; i < STAGE_LISTING_AT; ++i) text += "d" + std::to_string(i) + "/\n";
    for (std::size_t i = 0; i < STAGE_LISTING_AT; ++i) text += "f" + std::to_string(i) + " 3\n";
    // Makes `d7` the only sub-folder with any bytes, so it must come first among 4096 siblings.
    // The root's size becomes 3 * 4096 + 5 = 12293, while its own file count stays at 4096.
    text += "d7/inner 5\n";
    FakeFileSystem fs(text);
    for (std::uint64_t workers : {1, 4}) {
        std::atomic<bool> cancel{false};
        ScanProgress progress;
        ScanTree t = finished(scan(fs, fs.root(), workers, cancel, progress));
        ASSERT_EQ(t.nodes.size(), STAGE_LISTING_AT + 1);
        EXPECT_EQ(t.root_node().file_count, STAGE_LISTING_AT);
        EXPECT_EQ(t.root_node().size, 3 * STAGE_LISTING_AT + 5);
        EXPECT_EQ(t.total_files, STAGE_LISTING_AT + 1);
        EXPECT_EQ(t.nodes[t.root_node().children.front()].name(), "d7");
        EXPECT_EQ(progress.folders, STAGE_LISTING_AT);
    }
}

TEST(RunScan, EmptyRootGivesOneNode) {
    FakeFileSystem fs("");
    ScanTree t = scan_tree(fs, 2);
    ASSERT_EQ(t.nodes.size(), 1u);
    EXPECT_EQ(t.root_node().size, 0u);
    EXPECT_TRUE(t.root_node().children.empty());
    EXPECT_EQ(t.total_files, 0u);
    EXPECT_EQ(t.total_folders, 0u);
}

TEST(RunScan, CancelledBeforeItBeginsStartsNothing) {
    FakeFileSystem fs(TREE);
    std::atomic<bool> cancel{true};
    ScanProgress progress;
    progress.files = 5;  // reset at the start
    // Would allow 64 threads, so an empty name list means that none was requested, not that some
    // were refused.
    RefusingLauncher launcher(64);
    Outcome o = scan(fs, fs.root(), 4, cancel, progress, launcher);
    EXPECT_TRUE(std::holds_alternative<ScanEvent::Cancelled>(o.event.outcome));
    EXPECT_EQ(o.events_seen, 1u);
    EXPECT_TRUE(launcher.names.empty());
    EXPECT_EQ(fs.reads(), 0u);
    EXPECT_TRUE(progress.done);
    EXPECT_TRUE(progress.cancelled);
    EXPECT_EQ(progress.files, 0u);
    EXPECT_EQ(progress.folders, 0u);
}

TEST(RunScan, WorkerCountIsClampedAndThreadsAreNamed) {
    FakeFileSystem fs(TREE);
    std::atomic<bool> cancel{false};
    ScanProgress progress;
    // The allowance equals the upper limit of 64 workers, so no refusal can cut either list short.
    RefusingLauncher zero(64), many(64);
    (void)finished(scan(fs, fs.root(), 0, cancel, progress, zero));
    // Zero workers are raised to one; numbering starts at 0, which is why the 64th thread below
    // ends in 63.
    EXPECT_EQ(zero.names, std::vector<std::string>{"vesk-scan-0"});
    (void)finished(scan(fs, fs.root(), 100, cancel, progress, many));
    ASSERT_EQ(many.names.size(), 64u);
    EXPECT_EQ(many.names.back(), "vesk-scan-63");
}

TEST(RunScan, RefusedThreadsLeaveTheWorkToTheOthersOrTheCoordinator) {
    FakeFileSystem fs(TREE);
    const ScanTree reference = scan_tree(fs, 1);
    // With 0 no worker thread exists at all, yet the scan must still finish with the full tree.
    for (int allow : {0, 1, 2}) {
        std::atomic<bool> cancel{false};
        ScanProgress progress;
        RefusingLauncher launcher(allow);
        ScanTree t = finished(scan(fs, fs.root(), 8, cancel, progress, launcher));
        // The refused attempt is recorded as well: with `allow` 2, three names appear although
        // eight workers were requested.
        EXPECT_EQ(launcher.names.size(), static_cast<std::size_t>(allow + 1)) << "no attempt after a refusal";
        ASSERT_EQ(t.nodes.size(), reference.nodes.size());
        EXPECT_EQ(t.root_node().size, reference.root_node().size);
        EXPECT_EQ(t.total_files, reference.total_files);
    }
}

TEST(RunScan, RootFailureFailsTheScanAndWinsOverCancellation) {
    FakeFileSystem fs("/ !fail Access is denied. (root)\na.txt 1");
    std::atomic<bool> cancel{false};
    ScanProgress progress;
    Outcome o = scan(fs, fs.root(), 4, cancel, progress);
    auto* failed = std::get_if<ScanEvent::Failed>(&o.event.outcome);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->message, "Access is denied. (root)");
    // A root that cannot be read is reported through the event alone and does not count as an
    // unreadable folder.
    EXPECT_EQ(progress.unreadable, 0u);
    EXPECT_FALSE(progress.cancelled);

    // Cancelled after the root listing failed: still Failed.
    std::atomic<bool> cancel2{false};
    class CancelAfterRead : public FakeFileSystem {
    public:
        using FakeFileSystem::FakeFileSystem;
        // Must be set before the scan starts, since `read_dir` writes through it without a check.
        std::atomic<bool>* flag = nullptr;
        ReadDirResult read_dir(const PlatformPath& p, const std::atomic<bool>& c) const override {
            // The listing is made first and the flag raised afterwards, so the scan receives a
            // genuine read failure with cancellation already requested. Raising it earlier could
            // end the scan before the root was read.
            ReadDirResult r = FakeFileSystem::read_dir(p, c);
            *flag = true;
            return r;
        }
    } fs3("/ !fail Gone");
    fs3.flag = &cancel2;
    ScanProgress progress2;
    Outcome o2 = scan(fs3, fs3.root(), 4, cancel2, progress2);
    ASSERT_TRUE(std::holds_alternative<ScanEvent::Failed>(o2.event.outcome));
    EXPECT_FALSE(progress2.cancelled);
    EXPECT_TRUE(progress2.done);
}

TEST(RunScan, FailedAndThrowingSubFoldersAreUnreadableEmptyNodes) {
    // Only `ok` contributes bytes. The other four fail in different ways but still count as
    // folders, giving five in all, and the 1000 bytes below `locked` must not appear.
    FakeFileSystem fs(R"(
        ok/x 10
        locked/ !fail Access is denied.
        locked/secret 1000
        boom/ !throw disk on fire
        mute/ !throw
        odd/ !throw-other
    )");
    std::atomic<bool> cancel{false};
    ScanProgress progress;
    ScanTree t = finished(scan(fs, fs.root(), 3, cancel, progress));
    EXPECT_EQ(t.unreadable_folders, 4u);
    EXPECT_EQ(progress.unreadable, 4u);
    EXPECT_EQ(t.total_folders, 5u);
    EXPECT_EQ(t.root_node().size, 10u);
    // The tree says which they are.
    std::vector<std::string> unreadable;
    // The ids are looked up with `at`, which throws on one past the end. The names are sorted
    // because three workers may finish the folders in any order.
    for (NodeId id : t.unreadable_ids) unreadable.emplace_back(t.nodes.at(id).name());
    std::sort(unreadable.begin(), unreadable.end());
    EXPECT_EQ(unreadable, (std::vector<std::string>{"boom", "locked", "mute", "odd"}));
    for (const Node& n : t.nodes)
        if (n.name() != "ok" && n.name() != "root") {
            EXPECT_EQ(n.size, 0u) << n.name();
            EXPECT_TRUE(n.children.empty());
        }
}

TEST(RunScan, ExceptionTextBecomesTheRootFailure) {
    struct Case {
        const char* description;
        const char* message;
    };
    // An exception's text is passed on as the message; a throw without text and `!throw-other`
    // both end in the same fallback message.
    const Case cases[] = {
        {"/ !throw disk on fire", "disk on fire"},
        {"/ !throw", "filesystem read panicked"},
        {"/ !throw-other", "filesystem read panicked"},
    };
    for (const auto& c : cases) {
        FakeFileSystem fs(c.description);
        std::atomic<bool> cancel{false};
        ScanProgress progress;
        Outcome o = scan(fs, fs.root(), 2, cancel, progress);
        auto* failed = std::get_if<ScanEvent::Failed>(&o.event.outcome);
        ASSERT_TRUE(failed) << c.description;
        EXPECT_EQ(failed->message, c.message);
    }
}

TEST(RunScan, CancellationDuringTheScanDropsTheTree) {
    FakeFileSystem fs(R"(
        a/ !delay 30
        b/
        b/c/
    )");
    std::atomic<bool> cancel{false};
    // Runs on whichever thread does the read, which is fine for an atomic flag. While the delayed
    // `a` can hold one worker, the other is free to reach `b` and trigger the cancellation.
    fs.on_read = [&](const PlatformPath& p) {
        if (p == fs.path("b")) cancel = true;
    };
    ScanProgress progress;
    Outcome o = scan(fs, fs.root(), 2, cancel, progress);
    EXPECT_TRUE(std::holds_alternative<ScanEvent::Cancelled>(o.event.outcome));
    EXPECT_EQ(o.events_seen, 1u);
    EXPECT_TRUE(progress.done);
    EXPECT_TRUE(progress.cancelled);
}

TEST(MergeListing, StopsAtTheNextMultipleOf256) {
    std::vector<Node> nodes(1);
    std::vector<DirEntry> entries;
    for (int i = 0; i < 1000; ++i) entries.push_back({"f" + std::to_string(i), {}, 1, false, false});
    // Replaces a file with a folder to enter, placed beyond the expected stopping point.
    entries[300] = {"dir", {}, 0, true, true};
    ScanProgress progress;
    int asked = 0;
    // Cancellation arrives while the first block is merged: seen before entry 256.
    const bool stopped = merge_listing(nodes, 0, entries, progress, [&] { return ++asked == 2; });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(asked, 2);
    // Files merged before the stop remain counted: 256 files of one byte each, in the node as well
    // as in the progress. Two questions fit one before entry 0 and one before entry 256.
    EXPECT_EQ(nodes[0].file_count, 256u);
    EXPECT_EQ(nodes[0].own_size, 256u);
    EXPECT_EQ(progress.files, 256u);
    EXPECT_EQ(nodes.size(), 1u);  // the folder at 300 was never merged (nor queued)
}

// A listing of files, folders to enter, folders not to enter and names with their own units.
std::vector<DirEntry> mixed_listing(int count) {
    std::vector<DirEntry> entries;
    for (int i = 0; i < count; ++i) {
        const std::string name = "e" + std::to_string(i);
        // Every seventh entry gets its own units, but only folders use them; the file branch below
        // passes none.
        const PlatformPath units = i % 7 == 0 ? path_from_text("u" + name) : PlatformPath{};
        // Every fourth entry is a file of `i` bytes and the rest are folders. A folder is not to
        // be entered when i % 8 is 6: entry 4 is a file, 2 and 3 are entered, 6 is not. Of 5000
        // entries, 3125 are folders to enter, which is many blocks of 256.
        if (i % 4 == 0)
            entries.push_back({name, {}, static_cast<std::uint64_t>(i), false, false});
        else
            entries.push_back({name, units, 0, true, i % 4 != 2 || i % 8 == 2});
    }
    // The earlier files already add up to more than zero, so this one pushes the sum past the
    // 64-bit limit.
    entries.push_back({"huge", {}, U64_MAX, false, false});
    return entries;
}

TEST(MergeStaged, MergesAsTheWholeListingWould) {
    // Two equal listings, so that each way of merging starts from entries the other has not
    // touched.
    std::vector<DirEntry> whole = mixed_listing(5000), staged_from = mixed_listing(5000);
    // Merging goes into node 1 and new folders start at id 2, so code that wrongly assumed folder
    // 0 would show up.
    std::vector<Node> a(2), b(2);
    ScanProgress pa, pb;
    EXPECT_FALSE(merge_listing(a, 1, whole, pa, [] { return false; }));
    StagedListing staged = stage_listing(staged_from);
    EXPECT_FALSE(merge_staged(b, 1, staged, pb, [] { return false; }));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].parent(), b[i].parent()) << i;
        EXPECT_EQ(a[i].name(), b[i].name()) << i;
        EXPECT_EQ(a[i].units(), b[i].units()) << i;
        EXPECT_EQ(a[i].children, b[i].children) << i;
        EXPECT_EQ(a[i].own_size, b[i].own_size) << i;
        EXPECT_EQ(a[i].file_count, b[i].file_count) << i;
    }
    EXPECT_EQ(b[1].own_size, U64_MAX);
    EXPECT_EQ(pa.files, pb.files);
    EXPECT_EQ(pa.bytes, pb.bytes);
    EXPECT_EQ(pa.folders, pb.folders);
}

TEST(MergeStaged, StopsAtTheNextMultipleOf256Folders) {
    std::vector<DirEntry> entries;
    for (int i = 0; i < 1000; ++i) entries.push_back({"d" + std::to_string(i), {}, 0, true, true});
    // Follows the folders so that the check on the file count at the end has something to catch.
    entries.push_back({"f", {}, 7, false, false});
    StagedListing staged = stage_listing(entries);
    std::vector<Node> nodes(1);
    ScanProgress progress;
    int asked = 0;
    EXPECT_TRUE(merge_staged(nodes, 0, staged, progress, [&] { return ++asked == 2; }));
    // The starting node plus the 256 folders merged before the second question was answered with
    // true.
    EXPECT_EQ(nodes.size(), 257u);
    EXPECT_EQ(nodes[0].children.size(), 256u);
    EXPECT_EQ(progress.folders, 256u);
    EXPECT_EQ(nodes[0].file_count, 0u);  // files are counted only by a merge that completes
}

TEST(MergeListing, QueuesOnlyFoldersToEnterAndSaturates) {
    std::vector<Node> nodes(1);
    // The first two sizes overflow together: a plain 64-bit sum would wrap round to 4. Of the two
    // folders, only `sub` may get a node and be counted in the progress.
    std::vector<DirEntry> entries = {
        {"big", {}, U64_MAX - 5, false, false},
        {"more", {}, 10, false, false},
        {"sub", {}, 0, true, true},
        {"junction", {}, 0, true, false},
    };
    ScanProgress progress;
    EXPECT_FALSE(merge_listing(nodes, 0, entries, progress, [] { return false; }));
    EXPECT_EQ(nodes[0].own_size, U64_MAX);
    EXPECT_EQ(progress.bytes, U64_MAX);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].name(), "sub");
    EXPECT_EQ(nodes[1].parent(), NodeId{0});
    EXPECT_EQ(nodes[0].children, std::vector<ChildId>{1});
    EXPECT_EQ(progress.folders, 1u);
}

// Compares two finished trees folder by folder, walking both in child order.
void expect_same_tree(const ScanTree& a, const ScanTree& b) {
    ASSERT_EQ(a.nodes.size(), b.nodes.size());
    EXPECT_EQ(a.total_files, b.total_files);
    EXPECT_EQ(a.total_folders, b.total_folders);
    EXPECT_EQ(a.unreadable_folders, b.unreadable_folders);
    // Holds pairs of ids because the same folder may have a different id in each tree; folders are
    // matched by their place in the child order and then checked by path.
    std::vector<std::pair<NodeId, NodeId>> stack{{0, 0}};
    std::size_t visited = 0;
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        ++visited;
        const Node &na = a.nodes[x], &nb = b.nodes[y];
        ASSERT_EQ(node_path(a, x), node_path(b, y));
        EXPECT_EQ(na.size, nb.size);
        EXPECT_EQ(na.own_size, nb.own_size);
        EXPECT_EQ(na.file_count, nb.file_count);
        // Must stop here on a mismatch, since the loop below indexes both lists by the length of
        // the first. A failed ASSERT leaves this helper only, not the test that called it.
        ASSERT_EQ(na.children.size(), nb.children.size()) << path_to_text(node_path(a, x));
        for (std::size_t i = 0; i < na.children.size(); ++i)
            stack.push_back({na.children[i], nb.children[i]});
    }
    // A node that no child list mentions would leave this count short.
    EXPECT_EQ(visited, a.nodes.size());
}

TEST(RunScan, OneAndEightWorkersGiveTheSameTree) {
    FakeFileSystem fs;
    // A generated tree with equal sizes and case-differing names, so the order's tie rules matter.
    std::uint64_t seed = 12345;
    const auto next = [&] {
        // A linear congruential generator that relies on unsigned wrap-around. The shift discards
        // the low bits, which repeat with short periods, so the remainders taken below vary
        // properly.
        return seed = seed * 6364136223846793005ull + 1442695040888963407ull, seed >> 33;
    };
    std::vector<std::string> folders{""};
    for (int i = 0; i < 400; ++i) {
        // A reference into `folders`, which the push_back further down may invalidate; the full
        // path is therefore built as a separate string first.
        const std::string& parent = folders[next() % folders.size()];
        const std::string name = (next() % 2 ? "Dir" : "dir") + std::to_string(next() % 40);
        const std::string path = parent.empty() ? name : parent + "/" + name;
        // Names are drawn from a small range, so repeats occur; they are skipped, and the tree may
        // end up with fewer than 400 folders.
        if (std::find(folders.begin(), folders.end(), path) != folders.end()) continue;
        fs.add_folder(path);
        folders.push_back(path);
        // Gives each folder zero to four files of 0, 4096 or 8192 bytes, so siblings often tie on
        // size and their names must decide.
        for (std::uint64_t f = next() % 5; f > 0; --f)
            fs.add_file(path + "/f" + std::to_string(f), (next() % 3) * 4096);
    }
    for (int i = 0; i < 600; ++i)
        fs.add_file("bulk" + std::to_string(i), i % 7);  // more than 256 in one folder
    const ScanTree one = scan_tree(fs, 1);
    // Repeated because eight threads can interleave differently each time, while the tree from one
    // worker serves as the fixed reference.
    for (int round = 0; round < 5; ++round) expect_same_tree(one, scan_tree(fs, 8));
}

TEST(RunScan, DeepChainFinishes) {
    FakeFileSystem fs;
    std::string path = "d";
    // Each pass adds one folder with a one-byte file inside the previous folder, so a folder
    // becomes known only after its parent is listed and there is little to share among workers.
    // The final extension of the path is never added, which leaves exactly 2000 levels.
    for (int i = 0; i < 2000; ++i) {
        fs.add_folder(path);
        fs.add_file(path + "/f", 1);
        path += "/d";
    }
    ScanTree t = scan_tree(fs, 4);
    EXPECT_EQ(t.total_folders, 2000u);
    EXPECT_EQ(t.root_node().size, 2000u);
}

TEST(RunScan, DroppedReceiverIsNotAnError) {
    FakeFileSystem fs(TREE);
    std::atomic<bool> cancel{false};
    ScanProgress progress;
    auto [tx, rx] = make_channel<ScanEvent>();
    { auto gone = std::move(rx); }
    // Calls run_scan directly because the usual helper needs the receiver. With nobody to take the
    // event, `done` is the remaining sign that the scan ended.
    run_scan(fs, fs.root(), 2, cancel, progress, tx);
    EXPECT_TRUE(progress.done);
}

// The window and vesk-cli both ask for this many workers.
TEST(ScanWorkerCount, ClampedToTwoToEight) {
    // Zero is a case of its own and gives 4, not the lower bound of 2 that a request for 1 is
    // raised to. These limits are narrower than the 1 to 64 that run_scan itself accepts.
    EXPECT_EQ(scan_worker_count(0), 4u);
    EXPECT_EQ(scan_worker_count(1), 2u);
    EXPECT_EQ(scan_worker_count(6), 6u);
    EXPECT_EQ(scan_worker_count(64), 8u);
}

}  // namespace
}  // namespace vesk

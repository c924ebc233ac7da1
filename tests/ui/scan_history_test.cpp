// The window and the history of scans: the first scan of a root shows no changes; the next one shows
// each folder's change in the list, sortable, and the root's in the status line.
#include "ui/scan_history.h"

#include <gtest/gtest.h>

#include "core/history/local_time.h"
#include "results_fixture.h"
#include "support/temp_folder.h"
#include "ui/folder_views.h"
#include "ui/hit_test.h"
#include "ui/layout.h"
#include "ui/recycle.h"

namespace vesk::ui {
namespace {

using testing::Results;
using testing::TempFolder;

const std::int64_t FIRST_SCAN = testing::FakeWindowHost().utc;
const std::int64_t SECOND_SCAN = FIRST_SCAN + 3600;

// The fixture scanned, its history taken, the disk changed and the root scanned again.
struct ScannedTwice {
    TempFolder dir;
    Results r{
        "grows/a 100\n"
        "shrinks/b 500\n"
        "shrinks/c 100\n"
        "same/d 50\n"
        "gone/e 70\n"
        "old/f 30\n"
        "zfile 10\n",
        std::make_shared<HistoryStore>(dir.platform())};
    std::string first_status;
    Layout first_layout;

    ScannedTwice() {
        // The comparison runs on a thread of its own, with the poll timer kept going for its outcome.
        first_status = status_text(r.state);
        EXPECT_EQ(r.host.thread_names.back(), "vesk-history");
        EXPECT_TRUE(r.host.timer_on);
        finish_history();
        EXPECT_FALSE(r.state.history);
        EXPECT_FALSE(r.host.timer_on);
        first_layout = compute_layout(r.state, 1280, 800);

        r.fs->add_file("grows/more/g", 400);
        r.fs->gone.insert(r.fs->path("shrinks/b"));
        r.fs->gone.insert(r.fs->path("gone"));
        r.fs->gone.insert(r.fs->path("old"));
        r.fs->add_file("renamed/f", 30);
        r.fs->add_file("fresh/h", 5);
        r.host.utc = SECOND_SCAN;
        rescan(r.state, r.host);
        r.host.run_thread(r.host.threads.size() - 1);
        poll_scan(r.state, r.host);
        finish_history();
    }
    void finish_history() {
        r.host.run_thread(r.host.threads.size() - 1);
        poll_scan(r.state, r.host);
    }
    std::string change_of(std::string_view name) const {
        return change_text(r.state.list_rows[r.row_named(name)].change);
    }
};

TEST(ScanHistory, TheFirstScanOfARootLooksAsWithoutHistory) {
    ScannedTwice t;
    Results plain("grows/a 100\n");
    EXPECT_EQ(t.first_layout.column_change, Rect{});
    EXPECT_EQ(t.first_layout.column_size, compute_layout(plain.state, 1280, 800).column_size);
    EXPECT_EQ(t.first_status.find("since"), std::string::npos) << t.first_status;
}

TEST(ScanHistory, TheNextScanShowsEveryFolderChange) {
    ScannedTwice t;
    ASSERT_TRUE(t.r.state.history);
    EXPECT_EQ(t.change_of("grows"), "+400 bytes");
    EXPECT_EQ(t.change_of("shrinks"),
              "\u2212"
              "500 bytes");
    EXPECT_EQ(t.change_of("same"), "");
    EXPECT_EQ(t.change_of("renamed"), "new");
    EXPECT_EQ(t.change_of("fresh"), "new");
    EXPECT_EQ(t.change_of("zfile"), "");  // files show nothing
    // gone/ and old/ are no rows; their loss is in the root's change: +400 − 500 − 70 − 30 + 30 + 5.
    const std::string since = since_text(*local_time(FIRST_SCAN), *local_time(SECOND_SCAN));
    const std::string status = status_text(t.r.state);
    const std::string suffix =
        " \u00B7 \u2212"
        "165 bytes " +
        since;
    ASSERT_GE(status.size(), suffix.size());
    EXPECT_EQ(status.substr(status.size() - suffix.size()), suffix) << status;
    EXPECT_EQ(since.rfind("since ", 0), 0u);

    // The column sits between Size and % of Parent, as wide as Size; the others make room.
    const Layout l = compute_layout(t.r.state, 1280, 800);
    EXPECT_EQ(l.column_change.width(), l.column_size.width());
    EXPECT_EQ(l.column_change.left, l.column_size.right);
    EXPECT_EQ(l.column_percent.left, l.column_change.right);
    EXPECT_EQ(l.column_items, t.first_layout.column_items);
    EXPECT_LT(l.column_name.right, t.first_layout.column_name.right);
    EXPECT_EQ(hit_test(t.r.state, l, l.column_change.left + 5, l.column_change.top + 5),
              HitTarget::column(ListColumn::Change));

    // The comparison is with the newest scan: a third scan of the unchanged disk shows no changes.
    t.r.host.utc = SECOND_SCAN + 60;
    rescan(t.r.state, t.r.host);
    t.r.host.run_thread(t.r.host.threads.size() - 1);
    poll_scan(t.r.state, t.r.host);
    t.finish_history();
    ASSERT_TRUE(t.r.state.history);
    EXPECT_EQ(t.change_of("grows"), "");
    EXPECT_EQ(t.change_of("renamed"), "");
}

TEST(ScanHistory, SortsByChangeLargestGrowthFirstThenLargestShrinking) {
    ScannedTwice t;
    set_sort(t.r.state, t.r.host, ListColumn::Change);
    EXPECT_TRUE(t.r.state.sort_descending);
    // renamed (new, 30 bytes) and fresh (new, 5) count as grown by their size; same and zfile are equal
    // (no change) and go by name in both directions.
    EXPECT_EQ(t.r.names(),
              (std::vector<std::string>{"grows", "renamed", "fresh", "same", "zfile", "shrinks"}));
    set_sort(t.r.state, t.r.host, ListColumn::Change);
    EXPECT_FALSE(t.r.state.sort_descending);
    EXPECT_EQ(t.r.names(),
              (std::vector<std::string>{"shrinks", "same", "zfile", "fresh", "renamed", "grows"}));

    // A root without a previous scan does not stay sorted by a column it does not show.
    TempFolder empty;
    Results other("x/y 1\n", std::make_shared<HistoryStore>(empty.platform()));
    other.state.sort_column = ListColumn::Change;
    other.host.run_thread(other.host.threads.size() - 1);
    poll_scan(other.state, other.host);
    EXPECT_EQ(other.state.sort_column, ListColumn::Size);
}

TEST(ScanHistory, RecyclingAFolderUpdatesTheChangesOfItsAncestors) {
    ScannedTwice t;
    t.r.recycle_removes();
    t.r.host.confirm_answer = true;
    select_folder(t.r.state, t.r.host, t.r.node_named("grows"));
    t.r.state.list_selection = t.r.row_named("more");
    move_to_recycle_bin(t.r.state, t.r.host);
    ASSERT_EQ(t.r.host.recycled.size(), 1u);
    EXPECT_EQ(node_change(t.r.state, t.r.node_named("grows")).bytes, 0);
    EXPECT_EQ(node_change(t.r.state, t.r.state.tree->root).bytes, -565);
    EXPECT_NE(status_text(t.r.state).find(" \u00B7 \u2212"
                                          "565 bytes since"),
              std::string::npos);
}

TEST(ScanHistory, TheChangesArriveWithoutListingTheFolderAgainOrLosingTheSelection) {
    TempFolder dir;
    Results r("a/x 1\nb/y 2\n", std::make_shared<HistoryStore>(dir.platform()));
    r.host.run_thread(r.host.threads.size() - 1);
    poll_scan(r.state, r.host);
    r.fs->add_file("a/z", 5);
    rescan(r.state, r.host);
    r.host.run_thread(r.host.threads.size() - 1);
    poll_scan(r.state, r.host);
    ASSERT_TRUE(r.state.history_job);
    r.state.list_selection = r.row_named("b");
    const std::uint64_t reads = r.fs->reads();
    r.host.run_thread(r.host.threads.size() - 1);
    poll_scan(r.state, r.host);
    ASSERT_TRUE(r.state.history);
    EXPECT_EQ(r.fs->reads(), reads);
    EXPECT_EQ(r.state.list_selection, r.row_named("b"));
    EXPECT_EQ(change_text(r.state.list_rows[r.row_named("a")].change), "+5 bytes");
}

TEST(ScanHistory, AfterTheClockWentBackThePreviousScanIsSaidToBeDatedLater) {
    TempFolder dir;
    Results r("a/x 100\n", std::make_shared<HistoryStore>(dir.platform()));
    r.host.run_thread(r.host.threads.size() - 1);
    poll_scan(r.state, r.host);
    r.fs->add_file("a/y", 5);
    r.host.utc = FIRST_SCAN - 7200;  // the same time of day would read as two hours from now
    rescan(r.state, r.host);
    r.host.run_thread(r.host.threads.size() - 1);
    poll_scan(r.state, r.host);
    r.host.run_thread(r.host.threads.size() - 1);
    poll_scan(r.state, r.host);
    ASSERT_TRUE(r.state.history);
    EXPECT_EQ(change_status_text(r.state), " \u00B7 +5 bytes since a scan dated later than now");
    EXPECT_EQ(change_text(r.state.list_rows[r.row_named("a")].change), "+5 bytes");
}

TEST(ScanHistory, NoStoreNoThreadAndAScanStartedMeanwhileDropsTheOutcome) {
    Results plain("a/b 1\n");
    EXPECT_EQ(plain.host.threads.size(), 1u);  // the scan's only
    EXPECT_FALSE(plain.host.timer_on);

    TempFolder dir;
    Results r("a/b 1\n", std::make_shared<HistoryStore>(dir.platform()));
    ASSERT_TRUE(r.state.history_job);
    start_scan(r.state, r.host, r.fs->path("a"));
    EXPECT_FALSE(r.state.history_job);
    EXPECT_EQ(r.state.mode, ViewMode::Scanning);
}

}  // namespace
}  // namespace vesk::ui

// Rescanning the folder on screen: the results stay while it runs, Stop goes back to them as they
// were, and a finished rescan keeps the user's place in them.
#include <gtest/gtest.h>

#include <map>

#include "results_fixture.h"
#include "ui/commands.h"
#include "ui/folder_views.h"
#include "ui/input.h"
#include "ui/layout.h"
#include "ui/paint_model.h"
#include "ui/rescan_progress.h"
#include "ui/scan_lifecycle.h"

namespace vesk::ui {
namespace {

using testing::FakeWindowHost;
using testing::Results;

constexpr std::string_view TREE = R"(
    docs/a.txt 100
    docs/b.txt 200
    docs/inner/c.txt 50
    media/m.bin 1000
    top.bin 10
)";

// Everything the user sees of the results.
struct Shown {
    std::vector<Node> nodes;
    NodeId folder_in_view;
    std::optional<NodeId> tree_selection;
    std::optional<std::uint64_t> list_selection;
    std::unordered_set<NodeId> expanded;
    std::vector<TreeRow> tree_rows;
    std::vector<std::string> list_names;
    std::int32_t tree_scroll, list_scroll;
    bool list_has_focus;
    std::string status;
};

Shown shown(const Results& r) {
    return {r.state.tree->nodes,
            r.state.folder_in_view,
            r.state.tree_selection,
            r.state.list_selection,
            r.state.expanded,
            r.state.tree_rows,
            r.names(),
            r.state.tree_scroll,
            r.state.list_scroll,
            r.state.list_has_focus,
            status_text(r.state)};
}

void expect_same(const Shown& a, const Shown& b) {
    ASSERT_EQ(a.nodes.size(), b.nodes.size());
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        EXPECT_EQ(a.nodes[i].name(), b.nodes[i].name());
        EXPECT_EQ(a.nodes[i].size, b.nodes[i].size);
    }
    EXPECT_EQ(a.folder_in_view, b.folder_in_view);
    EXPECT_EQ(a.tree_selection, b.tree_selection);
    EXPECT_EQ(a.list_selection, b.list_selection);
    EXPECT_EQ(a.expanded, b.expanded);
    EXPECT_EQ(a.tree_rows, b.tree_rows);
    EXPECT_EQ(a.list_names, b.list_names);
    EXPECT_EQ(a.tree_scroll, b.tree_scroll);
    EXPECT_EQ(a.list_scroll, b.list_scroll);
    EXPECT_EQ(a.list_has_focus, b.list_has_focus);
    EXPECT_EQ(a.status, b.status);
}

// Results with docs open and b.txt selected in its list.
struct Place : Results {
    Place() : Results(TREE) {
        select_folder(state, host, node_named("docs"));
        state.list_selection = row_named("b.txt");
    }
};

TEST(Rescan, KeepsTheResultsOnScreenReadOnlyWhileItRuns) {
    Place r;
    const Shown before = shown(r);
    rescan(r.state, r.host);
    ASSERT_TRUE(r.state.scan_job);
    EXPECT_EQ(r.state.mode, ViewMode::Results);
    EXPECT_TRUE(rescan_running(r.state));
    expect_same(before, shown(r));
    EXPECT_TRUE(button_enabled(r.state, ButtonId::Stop));
    EXPECT_FALSE(button_enabled(r.state, ButtonId::Recycle));
    EXPECT_FALSE(button_enabled(r.state, ButtonId::Rescan));
    EXPECT_TRUE(button_enabled(r.state, ButtonId::Reveal));

    // Delete (and the menu's Recycle) are refused with a box; nothing is asked or moved.
    on_key_down(r.state, r.host, KEY_DELETE, false);
    ASSERT_EQ(r.host.errors.size(), 1u);
    EXPECT_EQ(r.host.errors[0].caption, "Move to Recycle Bin");
    EXPECT_TRUE(r.host.confirms.empty());
    EXPECT_TRUE(r.host.recycled.empty());

    // The toolbar shows the rescan's counters and elapsed time.
    const Layout layout = compute_layout(r.state, 1280, 800);
    r.state.scan_job->progress->files = 12;
    r.state.scan_job->progress->bytes = 3400;
    const PaintModel model = make_paint_model(r.state, layout, nullptr, status_text(r.state), 1234);
    EXPECT_TRUE(model.rescanning);
    EXPECT_FALSE(model.stopping);
    EXPECT_EQ(model.scan_files, 12u);
    EXPECT_EQ(model.scan_bytes, 3400u);
    EXPECT_EQ(model.scan_elapsed_ms, 1234u);
    EXPECT_EQ(model.mode, ViewMode::Results);
    EXPECT_EQ(rescan_progress_text(model.scan_files, 3, model.scan_bytes, model.scan_elapsed_ms),
              "Rescanning\u2026 1.2 s \u00B7 12 files \u00B7 3 folders \u00B7 3.40 KB");
    // Right of the toolbar's buttons and the views' tabs, left of the support button: the filter box
    // gives up its room while it is not in use.
    const ViewsLayout views = views_layout(r.state, layout);
    EXPECT_EQ(views.filter, Rect{});
    const RescanProgressPlace place = rescan_progress_place(layout, views);
    EXPECT_EQ(place.bar.left, views.tabs[RESULTS_VIEW_COUNT - 1].right + 16);
    EXPECT_EQ(place.text.left, place.bar.right + 8);
    EXPECT_EQ(place.text.right, layout.support.left - 12);
    EXPECT_GE(place.text.width(), 300);  // the time and the counts
    // In use, the filter keeps its box and the progress ends before it.
    r.state.views.filter_focused = true;
    const ViewsLayout with_filter = views_layout(r.state, layout);
    ASSERT_FALSE(with_filter.filter.empty());
    EXPECT_EQ(rescan_progress_place(layout, with_filter).text.right, with_filter.filter.left - 12);
    r.state.views.filter_focused = false;
    const Layout narrow = compute_layout(r.state, 700, 500);
    EXPECT_EQ(rescan_progress_place(narrow, views_layout(r.state, narrow)).text, Rect{});  // no room
}

TEST(Rescan, StopOrEscapeGoesBackToTheResultsExactlyAsTheyWere) {
    const std::function<void(Results&)> stops[] = {
        [](Results& r) { run_command(r.state, r.host, ButtonId::Stop); },
        [](Results& r) { on_key_down(r.state, r.host, KEY_ESCAPE, false); },
        [](Results& r) {
            // The toolbar's Stop button, clicked.
            const Layout layout = compute_layout(r.state, 1280, 800);
            const Rect b = layout.header_buttons[2].rect;
            on_left_button_down(r.state, r.host, b.left + 5, b.top + 5);
        },
    };
    for (const auto& stop : stops) {
        Place r;
        r.state.expanded.insert(r.node_named("inner"));
        rebuild_tree_rows(r.state);
        const Shown before = shown(r);
        rescan(r.state, r.host);
        r.fs->add_file("docs/new.txt", 5000);  // what the rescan would have found
        const auto cancel = r.state.scan_job->cancel;
        stop(r);
        EXPECT_TRUE(cancel->load());
        EXPECT_FALSE(r.state.scan_job);
        EXPECT_FALSE(r.state.notice);  // no "Scan cancelled." welcome screen
        EXPECT_EQ(r.state.mode, ViewMode::Results);
        expect_same(before, shown(r));
        // The stopped scan's outcome never arrives, and the timer goes once nothing is left to poll.
        r.host.run_thread(1);
        poll_scan(r.state, r.host);
        EXPECT_FALSE(r.host.timer_on);
        expect_same(before, shown(r));
        EXPECT_TRUE(button_enabled(r.state, ButtonId::Rescan));
        EXPECT_TRUE(button_enabled(r.state, ButtonId::Recycle));
    }
}

TEST(Rescan, FinishedReplacesTheResultsKeepingTheFolderAndTheSelection) {
    Place r;
    r.state.expanded.insert(r.node_named("docs"));
    r.state.expanded.insert(r.node_named("inner"));
    r.state.list_has_focus = false;
    rebuild_tree_rows(r.state);
    rescan(r.state, r.host);
    r.fs->add_file("docs/new.txt", 5000);
    r.fs->add_folder("extra");
    r.host.run_thread(1);
    poll_scan(r.state, r.host);
    ASSERT_EQ(r.state.mode, ViewMode::Results);
    EXPECT_FALSE(r.state.scan_job);
    const NodeId docs = r.node_named("docs");
    EXPECT_EQ(r.node("docs").size, 5350u);  // the new tree
    EXPECT_EQ(r.state.folder_in_view, docs);
    EXPECT_EQ(r.state.tree_selection, docs);
    EXPECT_TRUE(r.state.expanded.contains(r.node_named("inner")));
    EXPECT_TRUE(r.state.expanded.contains(docs));
    EXPECT_EQ(r.names(), (std::vector<std::string>{"new.txt", "b.txt", "a.txt", "inner"}));
    ASSERT_TRUE(r.state.list_selection);
    EXPECT_EQ(r.state.list_rows[*r.state.list_selection].name, "b.txt");
    EXPECT_FALSE(r.state.list_has_focus);
}

TEST(Rescan, FinishedFallsBackToWhatStillExists) {
    struct Case {
        const char* gone;  // taken off the disk before the rescan
        const char* folder_in_view;
        bool selection_kept;
    };
    const Case cases[] = {
        {"docs/b.txt", "docs", false},  // the selected file is gone: nothing selected
        {"docs", "root", false},        // the folder in view is gone: its parent, at the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gone);
        Place r;
        r.state.list_scroll = 0;
        rescan(r.state, r.host);
        r.fs->gone.insert(r.fs->path(c.gone));
        r.host.run_thread(1);
        poll_scan(r.state, r.host);
        ASSERT_EQ(r.state.mode, ViewMode::Results);
        EXPECT_EQ(r.state.tree->nodes[r.state.folder_in_view].name(), c.folder_in_view);
        EXPECT_EQ(r.state.list_selection.has_value(), c.selection_kept);
    }
}

TEST(Rescan, ThatFailsKeepsTheResultsAndSaysWhy) {
    Place r;
    const Shown before = shown(r);
    rescan(r.state, r.host);
    auto [tx, rx] = make_channel<ScanEvent>();
    r.state.scan_job->events = std::move(rx);
    (void)tx.send(ScanEvent{ScanEvent::Failed{" Access is denied. "}});
    poll_scan(r.state, r.host);
    EXPECT_EQ(r.state.mode, ViewMode::Results);
    EXPECT_FALSE(r.state.scan_job);
    ASSERT_EQ(r.host.errors.size(), 1u);
    EXPECT_EQ(r.host.errors[0], (FakeWindowHost::Box{"Couldn't scan that folder", "Access is denied."}));
    expect_same(before, shown(r));
}

TEST(Rescan, AScanOfAnotherFolderStillShowsTheProgressScreen) {
    Place r;
    start_scan(r.state, r.host, r.fs->path("docs"));
    EXPECT_EQ(r.state.mode, ViewMode::Scanning);
    EXPECT_FALSE(r.state.tree);
}

TEST(ProgressScreen, ShowsTheFolderBeingReadAndTheElapsedTime) {
    // One folder inside the other, so that one folder is read at a time.
    auto fs = std::make_shared<testing::FakeFileSystem>("a/b/c/f.txt 1");
    FakeWindowHost host(fs);
    AppState state = make_app_state(96, false, std::nullopt);
    state.client_width = 1280;
    state.client_height = 800;
    start_scan(state, host, fs->root());
    ASSERT_EQ(state.mode, ViewMode::Scanning);
    const Layout layout = compute_layout(state, 1280, 800);
    std::map<std::string, std::vector<std::string>> seen;
    // The screen looks while a worker reads each folder (the test's thread waits in run_thread, so
    // nothing else reads the state meanwhile), twice: the second look has nothing newer.
    fs->on_read = [&](const PlatformPath& folder) {
        for (int look = 0; look < 2; ++look)
            seen[path_to_text(folder)].push_back(make_paint_model(state, layout, nullptr, "", 0).scan_folder);
    };
    host.run_thread(0);
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& [folder, looks] : seen) EXPECT_EQ(looks, (std::vector<std::string>{folder, folder}));
    const PaintModel late = make_paint_model(state, layout, nullptr, "", 61500);
    EXPECT_EQ(late.scan_elapsed_ms, 61500u);
    EXPECT_EQ(late.scan_folder, path_to_text(fs->path("a/b/c")));
}

}  // namespace
}  // namespace vesk::ui

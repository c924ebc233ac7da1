#include "ui/app_state.h"

#include <gtest/gtest.h>

#include <memory>

#include "notice_print.h"
#include "ui/layout.h"
#include "ui/paint_model.h"

namespace vesk::ui {
namespace {

TEST(AppState, StartsOnTheWelcomeScreen) {
    const AppState s = make_app_state(144, true, "Local Disk (C:)");
    EXPECT_EQ(s.dpi, 144u);
    EXPECT_EQ(s.mode, ViewMode::Idle);
    EXPECT_FALSE(s.scan_job || s.tree || s.scanned_root || s.notice || s.list_error);
    EXPECT_FALSE(s.stop_requested);
    EXPECT_EQ(s.folder_in_view, 0u);
    EXPECT_FALSE(s.tree_selection || s.list_selection);
    EXPECT_TRUE(s.expanded.empty() && s.tree_rows.empty() && s.list_rows.empty());
    EXPECT_EQ(s.tree_scroll, 0);
    EXPECT_EQ(s.list_scroll, 0);
    EXPECT_EQ(s.sort_column, ListColumn::Size);
    EXPECT_TRUE(s.sort_descending);
    EXPECT_TRUE(s.list_has_focus);
    EXPECT_EQ(s.hover, HitTarget::nothing());
    EXPECT_EQ(s.mouse_x, -1);
    EXPECT_EQ(s.mouse_y, -1);
    EXPECT_FALSE(s.leave_tracking);
    EXPECT_TRUE(s.theme.dark);
    EXPECT_EQ(s.theme, build_palette(true));
    EXPECT_EQ(s.system_drive_label, "Local Disk (C:)");
}

TEST(EffectiveMode, ResultsNeedATree) {
    AppState s;
    for (ViewMode m : {ViewMode::Idle, ViewMode::Scanning}) {
        s.mode = m;
        EXPECT_EQ(effective_mode(s), m);
    }
    s.mode = ViewMode::Results;
    EXPECT_EQ(effective_mode(s), ViewMode::Idle);
    s.tree = ScanTree{};
    EXPECT_EQ(effective_mode(s), ViewMode::Results);
}

TEST(ResetView, ClearsEveryViewField) {
    AppState s;
    s.folder_in_view = 4;
    s.tree_selection = 2;
    s.list_selection = 7;
    s.expanded = {0, 2};
    s.tree_rows.push_back({});
    s.list_rows.push_back({});
    s.tree_scroll = 30;
    s.list_scroll = 40;
    s.hover = HitTarget::list_row(7);
    s.sort_column = ListColumn::Name;
    s.theme = build_palette(true);
    reset_view(s);
    EXPECT_EQ(s.folder_in_view, 0u);
    EXPECT_FALSE(s.tree_selection || s.list_selection);
    EXPECT_TRUE(s.expanded.empty() && s.tree_rows.empty() && s.list_rows.empty());
    EXPECT_EQ(s.tree_scroll, 0);
    EXPECT_EQ(s.list_scroll, 0);
    EXPECT_EQ(s.hover, HitTarget::nothing());
    EXPECT_EQ(s.sort_column, ListColumn::Name) << "the sort order is not a view of the tree";
    EXPECT_TRUE(s.theme.dark) << "nor is the theme";
}

ScanTree two_folder_tree() {
    ScanTree tree;
    tree.nodes.resize(2);
    tree.root_path = path_from_text("/data");
    tree.nodes[1].set_parent(0);
    tree.nodes[1].set_name("sub");
    tree.nodes[0].children = {1};
    return tree;
}

TEST(MakePaintModel, ResultsShowTheFolderInView) {
    AppState s;
    s.mode = ViewMode::Results;
    s.tree = two_folder_tree();
    s.folder_in_view = 1;
    s.list_rows.push_back({});
    s.list_scroll = 12;
    s.sort_descending = false;
    const PaintModel m = make_paint_model(s, compute_layout(s, 800, 600), nullptr, "status", 99);
    EXPECT_EQ(m.mode, ViewMode::Results);
    EXPECT_EQ(m.folder_path, "/data/sub");
    EXPECT_EQ(m.tree, &*s.tree);
    EXPECT_EQ(&m.theme, &s.theme);
    EXPECT_EQ(&m.list_rows, &s.list_rows);
    EXPECT_EQ(m.list_rows.size(), 1u);
    EXPECT_EQ(m.status, "status");
    EXPECT_EQ(m.scan_elapsed_ms, 0u) << "only while scanning";
    EXPECT_TRUE(m.scan_path.empty());
    EXPECT_EQ(m.list_view.scroll, 0) << "a single row never scrolls: the stored offset is clamped";
    EXPECT_EQ(m.list_view.first, 0u);
    EXPECT_EQ(m.list_view.end, 1u);
    for (std::uint8_t i = 0; i < BUTTON_COUNT; ++i)
        EXPECT_EQ(m.is_enabled(ButtonId{i}), button_enabled(s, ButtonId{i})) << button_label(ButtonId{i});
    EXPECT_EQ(m.sort_descending, 0);
    EXPECT_EQ(m.width, 800);
    EXPECT_FALSE(m.stopping);

    s.folder_in_view = 9;  // a stale id shows no path rather than reading past the tree
    EXPECT_TRUE(make_paint_model(s, compute_layout(s, 800, 600), nullptr, "", 0).folder_path.empty());
}

TEST(MakePaintModel, ResultsWithoutTreePaintAsWelcome) {
    AppState s;
    s.mode = ViewMode::Results;
    s.notice = plain_notice("Scan cancelled.");
    const PaintModel m = make_paint_model(s, compute_layout(s, 800, 600), nullptr, "", 0);
    EXPECT_EQ(m.mode, ViewMode::Idle);
    EXPECT_EQ(m.tree, nullptr);
    EXPECT_TRUE(m.folder_path.empty());
    EXPECT_EQ(m.notice, plain_notice("Scan cancelled."));
}

TEST(MakePaintModel, ScanningReadsTheLiveCounters) {
    AppState s;
    s.mode = ViewMode::Scanning;
    ScanJob job;
    job.path = path_from_text("/data");
    job.cancel = std::make_shared<std::atomic<bool>>(false);
    job.progress = std::make_shared<ScanProgress>();
    job.progress->files = 10;
    job.progress->folders = 3;
    job.progress->bytes = 4096;
    s.scan_job = std::move(job);
    const PaintModel m = make_paint_model(s, compute_layout(s, 800, 600), nullptr, "", 1500);
    EXPECT_EQ(m.scan_path, "/data");
    EXPECT_EQ(m.scan_files, 10u);
    EXPECT_EQ(m.scan_folders, 3u);
    EXPECT_EQ(m.scan_bytes, 4096u);
    EXPECT_EQ(m.scan_elapsed_ms, 1500u);
    EXPECT_FALSE(m.stopping);

    s.scan_job->progress->cancelled = true;
    EXPECT_TRUE(make_paint_model(s, compute_layout(s, 800, 600), nullptr, "", 0).stopping);
    s.scan_job->progress->cancelled = false;
    s.stop_requested = true;
    EXPECT_TRUE(make_paint_model(s, compute_layout(s, 800, 600), nullptr, "", 0).stopping);

    s.scan_job.reset();  // a Scanning mode without a job stops nothing and counts nothing
    const PaintModel idle_counters = make_paint_model(s, compute_layout(s, 800, 600), nullptr, "", 0);
    EXPECT_FALSE(idle_counters.stopping);
    EXPECT_EQ(idle_counters.scan_files, 0u);
}

}  // namespace
}  // namespace vesk::ui

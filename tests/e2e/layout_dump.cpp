// Prints the rectangles the window lays out, for the window tests that click and probe real pixels:
//   layout_dump MODE WIDTH HEIGHT DPI [tree] [notice] [drive] [changes] [files|types]
// MODE is idle, scanning or results; one line per region: "name left top right bottom". With files or
// types the Results view shows that list: its column headers follow as view_column_0 to 3.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/app_state.h"
#include "ui/buttons.h"
#include "ui/layout.h"

int main(int argc, char** argv) {
    using namespace vesk;
    using namespace vesk::ui;
    if (argc < 5) {
        std::fprintf(
            stderr,
            "usage: layout_dump idle|scanning|results WIDTH HEIGHT DPI [tree] [notice] [drive] [changes]\n");
        return 2;
    }
    LayoutInput in;
    ResultsView view = ResultsView::Folders;
    const std::string mode = argv[1];
    in.mode = mode == "results"    ? ViewMode::Results
              : mode == "scanning" ? ViewMode::Scanning
                                   : ViewMode::Idle;
    in.dpi = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
    for (int i = 5; i < argc; ++i) {
        const std::string flag = argv[i];
        in.has_tree |= flag == "tree";
        in.has_notice |= flag == "notice";
        in.has_drive_label |= flag == "drive";
        in.has_changes |= flag == "changes";
        if (flag == "files") view = ResultsView::Files;
        if (flag == "types") view = ResultsView::Types;
    }
    const Layout l = compute_layout(in, std::atoll(argv[2]), std::atoll(argv[3]));
    const auto put = [](const char* name, const Rect& r) {
        std::printf("%s %d %d %d %d\n", name, r.left, r.top, r.right, r.bottom);
    };
    for (const auto& b : l.welcome_buttons) put(("welcome_" + std::to_string(int(b.id))).c_str(), b.rect);
    for (const auto& b : l.header_buttons) put(("header_" + std::to_string(int(b.id))).c_str(), b.rect);
    put("support", l.support);
    put("status", l.status);
    put("welcome_notice", l.welcome_notice);
    put("scan_stop", l.scan_stop);
    put("scan_progress", l.scan_progress);
    put("tree_card", l.tree_card);
    put("tree_rows", l.tree_rows);
    put("list_rows", l.list_rows);
    put("list_header", l.list_header);
    put("treemap_area", l.treemap_area);
    put("column_name", l.column_name);
    put("column_size", l.column_size);
    put("column_change", l.column_change);
    put("column_percent", l.column_percent);
    // The views' controls sit where the state with that view puts them.
    AppState state = make_app_state(in.dpi, false, std::nullopt);
    state.mode = in.mode;
    if (in.has_tree) state.tree.emplace();
    state.views.current = view;
    const ViewsLayout v = views_layout(state, l);
    for (int i = 0; i < RESULTS_VIEW_COUNT; ++i) put(("tab_" + std::to_string(i)).c_str(), v.tabs[i]);
    put("filter", v.filter);
    for (int i = 0; i < v.columns_count; ++i) put(("view_column_" + std::to_string(i)).c_str(), v.columns[i]);
    return 0;
}

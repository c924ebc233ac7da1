// Prints the rectangles the window lays out, for the window tests that click and probe real pixels:
//   layout_dump MODE WIDTH HEIGHT DPI [tree] [notice] [drive] [changes] [files|types]
//               [drives=N] [recent=N] [size=BYTES] [files=N] [folders=N]
// MODE is idle, scanning or results; one line per region: "name left top right bottom". With files or
// types the Results view shows that list: its column headers follow as view_column_0 to 3. With totals
// given, also the texts the status line shows for them, which the tests read back by OCR:
// "size_text 1.54 KB", "files_text 3 files", "folders_text 1 folder".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/format.h"
#include "ui/app_state.h"
#include "ui/buttons.h"
#include "ui/layout.h"

int main(int argc, char** argv) {
    using namespace vesk;
    using namespace vesk::ui;
    if (argc < 5) {
        std::fprintf(
            stderr,
            "usage: layout_dump idle|scanning|results WIDTH HEIGHT DPI [tree] [notice] [drive] [changes] "
            "[size=BYTES] [files=N] [folders=N]\n");
        return 2;
    }
    LayoutInput in;
    ResultsView view = ResultsView::Folders;
    const std::string mode = argv[1];
    in.mode = mode == "results"    ? ViewMode::Results
              : mode == "scanning" ? ViewMode::Scanning
                                   : ViewMode::Idle;
    in.dpi = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
    std::optional<std::uint64_t> size, files, folders;
    for (int i = 5; i < argc; ++i) {
        const std::string flag = argv[i];
        const auto number = [&flag](std::string_view key) -> std::optional<std::uint64_t> {
            if (!flag.starts_with(key)) return std::nullopt;
            return std::strtoull(flag.c_str() + key.size(), nullptr, 10);
        };
        if (const auto n = number("size=")) size = n;
        if (const auto n = number("files=")) files = n;
        if (const auto n = number("folders=")) folders = n;
        in.has_tree |= flag == "tree";
        in.has_notice |= flag == "notice";
        in.has_drive_label |= flag == "drive";
        in.has_changes |= flag == "changes";
        if (flag == "files") view = ResultsView::Files;
        if (flag == "types") view = ResultsView::Types;
        if (flag.rfind("drives=", 0) == 0) in.welcome_entries.drives = std::atoi(flag.c_str() + 7);
        if (flag.rfind("recent=", 0) == 0) in.welcome_entries.recent = std::atoi(flag.c_str() + 7);
    }
    const Layout l = compute_layout(in, std::atoll(argv[2]), std::atoll(argv[3]));
    const auto put = [](const char* name, const Rect& r) {
        std::printf("%s %d %d %d %d\n", name, r.left, r.top, r.right, r.bottom);
    };
    for (const auto& b : l.welcome_buttons) put(("welcome_" + std::to_string(int(b.id))).c_str(), b.rect);
    for (std::size_t i = 0; i < l.welcome_entries.size(); ++i)
        put(("welcome_entry_" + std::to_string(i)).c_str(), l.welcome_entries[i].rect);
    for (const auto& b : l.header_buttons) put(("header_" + std::to_string(int(b.id))).c_str(), b.rect);
    put("support", l.support);
    put("status", l.status);
    put("welcome_notice", l.welcome_notice);
    put("scan_stop", l.scan_stop);
    put("scan_progress", l.scan_progress);
    put("tree_card", l.tree_card);
    put("tree_rows", l.tree_rows);
    put("list_card", l.list_card);
    put("list_rows", l.list_rows);
    put("list_header", l.list_header);
    put("treemap_area", l.treemap_area);
    put("column_name", l.column_name);
    put("column_size", l.column_size);
    put("column_change", l.column_change);
    put("column_percent", l.column_percent);
    if (size || files || folders) {
        // The finished scan's status line, cut at its separators: size, files, folders, time.
        const std::string status =
            finished_status_text(size.value_or(0), files.value_or(0), folders.value_or(0), 0, 0);
        std::vector<std::string> parts;
        for (std::size_t at = 0;;) {
            const std::size_t sep = status.find(MIDDLE_DOT_SEP, at);
            parts.push_back(status.substr(at, sep - at));
            if (sep == std::string::npos) break;
            at = sep + std::strlen(MIDDLE_DOT_SEP);
        }
        if (size) std::printf("size_text %s\n", parts.at(0).c_str());
        if (files) std::printf("files_text %s\n", parts.at(1).c_str());
        if (folders) std::printf("folders_text %s\n", parts.at(2).c_str());
    }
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

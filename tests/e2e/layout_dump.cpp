// Prints the rectangles the window lays out, for the window tests that click and probe real pixels:
//   layout_dump MODE WIDTH HEIGHT DPI [tree] [notice] [drive] [changes] [drives=N] [recent=N]
// MODE is idle, scanning or results; one line per region: "name left top right bottom".
#include <cstdio>
#include <cstdlib>
#include <string>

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
    put("list_rows", l.list_rows);
    put("list_header", l.list_header);
    put("treemap_area", l.treemap_area);
    put("column_name", l.column_name);
    put("column_size", l.column_size);
    put("column_change", l.column_change);
    put("column_percent", l.column_percent);
    return 0;
}

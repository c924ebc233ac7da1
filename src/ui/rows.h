#pragma once
// The rows of the two folder views.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/platform_path.h"
#include "core/scan_tree.h"
#include "core/squarify.h"

namespace vesk::ui {

// One visible line of the folder tree.
struct TreeRow {
    NodeId node = 0;
    std::uint64_t depth = 0;  // 0 for the root
    bool has_children = false;
    bool expanded = false;  // its children follow as rows

    friend bool operator==(const TreeRow&, const TreeRow&) = default;
};

// One line of the folder list: a child folder of the folder in view, or a file directly inside it.
struct ListRow {
    std::optional<NodeId> node;          // absent for a file
    std::optional<std::uint64_t> items;  // child folders plus files directly inside; absent for a file
    std::string name;
    PlatformPath path;
    std::uint64_t size = 0;
    double percent = 0;  // of the folder in view's total size; 0 when that total is 0
    bool is_folder = false;
};

// The list rows read in place as the rows of the treemap. The treemap is laid out afresh from this for
// every paint and every hit test, so both must read the rows through it to put a cell in one place.
inline TreemapRowSource treemap_rows(std::span<const ListRow> rows) {
    return [rows](std::size_t i) { return TreemapRow{rows[i].name, rows[i].size}; };
}

}  // namespace vesk::ui

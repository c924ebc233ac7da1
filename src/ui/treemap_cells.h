#pragma once
// The treemap's cells of the folder in view, laid out once per change of what they depend on and kept
// until then: painting and every hit test read the same cells, and a mouse move costs no layout.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "core/squarify.h"
#include "ui/rows.h"

namespace vesk::ui {

struct AppState;
struct Layout;

// The cells last laid out and what they were laid out for. The rows are known by their generation,
// which every change of them renews, so a kept layout is used only for the rows, area and DPI it was
// made from.
class TreemapCache {
public:
    // layout_treemap of `rows` in `area`, laid out again only when the rows, the area or the DPI
    // differ from the last call's.
    std::span<const TreemapCell> cells(const ListRows& rows, const Rect& area, std::uint32_t dpi);

    // The row a click on the "smaller items" cell selects (first_smaller_row of the same cells),
    // found once per layout rather than at every mouse move.
    std::optional<std::uint64_t> smaller_items_row(const ListRows& rows, const Rect& area, std::uint32_t dpi);

    // How many times the cells were laid out; lets tests see that a repeated call reuses them.
    std::uint64_t layouts() const noexcept { return layouts_; }

private:
    struct Key {
        std::uint64_t generation = 0;
        Rect area;
        std::uint32_t dpi = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    bool valid_ = false;
    Key key_;
    std::vector<TreemapCell> cells_;
    std::optional<std::uint64_t> smaller_row_;
    std::uint64_t layouts_ = 0;
};

// The cells of the state's list rows in the treemap area of `layout`, from the state's cache.
std::span<const TreemapCell> treemap_cells(const AppState& state, const Layout& layout);
// The row the "smaller items" cell of those cells stands for first; none without that cell.
std::optional<std::uint64_t> smaller_items_row(const AppState& state, const Layout& layout);

}  // namespace vesk::ui

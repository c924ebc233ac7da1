#include "ui/treemap_cells.h"

#include "ui/app_state.h"
#include "ui/layout.h"
#include "ui/treemap_pick.h"

namespace vesk::ui {

std::span<const TreemapCell> TreemapCache::cells(const ListRows& rows, const Rect& area, std::uint32_t dpi) {
    const Key key{rows.generation(), area, dpi};
    if (!valid_ || !(key == key_)) {
        // Invalid first: if the layout throws, no half-made cells are taken for the new key.
        valid_ = false;
        // Only rows that may lead are read whole: the others are passed over by their compact sizes.
        cells_ = area.width() < 3 || area.height() < 3
                     ? std::vector<TreemapCell>{}
                     : layout_treemap(select_treemap_leaders(
                                          rows.size(), [&rows](std::size_t i) { return rows.size_at(i); },
                                          [&rows](std::size_t i) { return rows.name_at(i); }),
                                      area);
        smaller_row_ = first_smaller_row(rows, cells_);
        key_ = key;
        valid_ = true;
        ++layouts_;
    }
    return cells_;
}

std::optional<std::uint64_t> TreemapCache::smaller_items_row(const ListRows& rows, const Rect& area,
                                                             std::uint32_t dpi) {
    (void)cells(rows, area, dpi);
    return smaller_row_;
}

std::span<const TreemapCell> treemap_cells(const AppState& state, const Layout& layout) {
    return state.treemap.cells(state.list_rows, layout.treemap_area, layout.dpi);
}

std::optional<std::uint64_t> smaller_items_row(const AppState& state, const Layout& layout) {
    return state.treemap.smaller_items_row(state.list_rows, layout.treemap_area, layout.dpi);
}

}  // namespace vesk::ui

/*
 * Finds the target under a point by testing the layout's rectangles in a fixed order, where the
 * first match wins. The Support button is tested in every mode; after that Idle and Scanning
 * answer inside the switch, and only Results goes on to the header, the views, the tree, the list
 * and the treemap. Rows are not looked up in stored rectangles: the visible range is worked out
 * from the state, and row_at turns y into a row index.
 */
#include "ui/hit_test.h"

#include "core/squarify.h"
#include "ui/app_state.h"
#include "ui/rows.h"
#include "ui/scroll.h"
#include "ui/treemap_cells.h"
#include "ui/treemap_pick.h"
#include "ui/unreadable.h"

namespace vesk::ui {

HitTarget hit_test(const AppState& state, const Layout& layout, std::int64_t x, std::int64_t y) {
    if (layout.support.contains(x, y) && button_enabled(state, ButtonId::Support))
        return HitTarget::button(ButtonId::Support);

    switch (layout.mode) {
        case ViewMode::Idle:
            for (const auto& b : layout.welcome_buttons)
                if (b.rect.contains(x, y) && button_enabled(state, b.id)) return HitTarget::button(b.id);
            if (const auto entry = welcome_entry_at(state, layout, x, y))
                return HitTarget::welcome_entry(*entry);
            return HitTarget::nothing();
        case ViewMode::Scanning:
            if (layout.scan_stop.contains(x, y) && button_enabled(state, ButtonId::Stop))
                return HitTarget::button(ButtonId::Stop);
            return HitTarget::nothing();
        case ViewMode::Results:
            break;
    }

    for (const auto& b : layout.header_buttons)
        if (b.rect.contains(x, y) && button_enabled(state, b.id)) return HitTarget::button(b.id);
    if (unreadable_count_rect(state, layout).contains(x, y)) return {HitKind::UnreadableCount, 0, 0};

    // Asked before the list, the tree and the treemap, so a view's control wins wherever it shares
    // a point with them.
    if (auto target = views_hit_test(state, layout, x, y)) return *target;

    if (layout.list_header.top <= y && y < layout.list_header.bottom) {
        for (std::uint8_t c = 0; c < LIST_COLUMN_COUNT; ++c) {
            const auto column = static_cast<ListColumn>(c);
            const Rect& cell = column_rect(layout, column);
            // The right edge is excluded, so a border shared by two columns belongs to the right
            // one, and a cell without width cannot match.
            if (cell.left <= x && x < cell.right) return HitTarget::column(column);
        }
    }

    if (layout.tree_rows.contains(x, y)) {
        // Where no row lies at y, the search goes on and can still end in nothing.
        if (auto row = visible_tree_rows(state, layout).row_at(y)) return HitTarget::tree_row(*row);
    }
    if (layout.list_rows.contains(x, y)) {
        if (auto row = visible_list_rows(state, layout).row_at(y)) return HitTarget::list_row(*row);
    }
    if (layout.treemap_area.contains(x, y)) {
        const std::span<const TreemapCell> cells = treemap_cells(state, layout);
        for (const TreemapCell& c : cells) {
            if (!c.rect.contains(x, y)) continue;
            if (c.row) return HitTarget::treemap_cell(*c.row);
            // "smaller items" stands for the rows from its largest on, which a click selects.
            if (auto first = smaller_items_row(state, layout)) return HitTarget::smaller_items(*first);
            break;
        }
    }
    return HitTarget::nothing();
}

}  // namespace vesk::ui

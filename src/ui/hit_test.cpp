#include "ui/hit_test.h"

#include "ui/app_state.h"
#include "ui/scroll.h"

namespace vesk {

namespace {

// The row of a pane under y, if any.
std::optional<std::uint64_t> row_at(const Rect& rows, std::int64_t y, std::int32_t scroll,
                                    std::uint64_t count, std::int32_t row_height) {
    const std::int64_t offset = (y - rows.top) + clamp_scroll(scroll, count, row_height, rows);
    if (offset < 0) return std::nullopt;
    const auto row = static_cast<std::uint64_t>(offset / row_height);
    if (row >= count) return std::nullopt;
    return row;
}

}  // namespace

TreemapRowSource treemap_rows(const AppState& state) {
    return [&rows = state.list_rows](std::size_t i) { return TreemapRow{rows[i].name, rows[i].size}; };
}

HitTarget hit_test(const AppState& state, const Layout& layout, std::int64_t x, std::int64_t y) {
    if (layout.support.contains(x, y) && button_enabled(state, ButtonId::Support))
        return HitTarget::button(ButtonId::Support);

    switch (layout.mode) {
        case ViewMode::Idle:
            for (const auto& b : layout.welcome_buttons)
                if (b.rect.contains(x, y)) return HitTarget::button(b.id);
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

    if (layout.list_header.top <= y && y < layout.list_header.bottom) {
        const Rect* columns[] = {&layout.column_name, &layout.column_size, &layout.column_percent,
                                 &layout.column_items};
        for (std::uint8_t c = 0; c < 4; ++c)
            if (columns[c]->left <= x && x < columns[c]->right) return HitTarget::column(c);
    }

    if (layout.tree_rows.contains(x, y)) {
        if (auto row = row_at(layout.tree_rows, y, state.tree_scroll, state.tree_rows.size(),
                              tree_row_height(layout.dpi)))
            return HitTarget::tree_row(*row);
    }
    if (layout.list_rows.contains(x, y)) {
        if (auto row = row_at(layout.list_rows, y, state.list_scroll, state.list_rows.size(),
                              list_row_height(layout.dpi)))
            return HitTarget::list_row(*row);
    }
    if (layout.treemap_area.contains(x, y)) {
        if (auto row =
                treemap_hit_test(state.list_rows.size(), treemap_rows(state), layout.treemap_area, x, y))
            return HitTarget::treemap_cell(*row);
    }
    return HitTarget::nothing();
}

}  // namespace vesk

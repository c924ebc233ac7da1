#include "ui/treemap_pick.h"

#include <algorithm>
#include <vector>

#include "core/escaped_text.h"
#include "core/format.h"
#include "ui/app_state.h"

namespace vesk::ui {
namespace {

bool has_aggregate(std::span<const TreemapCell> cells) {
    return std::any_of(cells.begin(), cells.end(), [](const TreemapCell& c) { return !c.row; });
}

bool has_own_cell(std::span<const TreemapCell> cells, std::uint64_t row) {
    return std::any_of(cells.begin(), cells.end(), [row](const TreemapCell& c) { return c.row == row; });
}

}  // namespace

std::optional<std::uint64_t> first_smaller_row(const ListRows& rows, std::span<const TreemapCell> cells) {
    if (!has_aggregate(cells)) return std::nullopt;
    // The rows with a cell of their own, looked up by halving: a folder may hold a million rows.
    std::vector<std::uint64_t> own;
    for (const TreemapCell& c : cells)
        if (c.row) own.push_back(*c.row);
    std::sort(own.begin(), own.end());
    std::optional<std::uint64_t> best;
    for (std::uint64_t i = 0; i < rows.size(); ++i) {
        const std::uint64_t size = rows.size_at(i);
        if (size == 0 || (best && size <= rows.size_at(*best)) ||
            std::binary_search(own.begin(), own.end(), i))
            continue;
        best = i;
    }
    return best;
}

bool aggregate_holds(const ListRows& rows, std::span<const TreemapCell> cells,
                     std::optional<std::uint64_t> row) {
    return row && *row < rows.size() && rows.size_at(*row) > 0 && has_aggregate(cells) &&
           !has_own_cell(cells, *row);
}

std::string selection_status_text(const AppState& state) {
    if (!state.list_selection || *state.list_selection >= state.list_rows.size()) return {};
    const ListRow row = state.list_rows[*state.list_selection];
    return escape_controls(row.name) + MIDDLE_DOT_SEP + format_size(row.size) + MIDDLE_DOT_SEP +
           format_percent(row.percent) + " of parent";
}

}  // namespace vesk::ui

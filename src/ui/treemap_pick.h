#pragma once
// What the treemap and the status line say about rows beyond their own cells: the row a click on
// "smaller items" selects, and the line that names the selected item.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/squarify.h"
#include "ui/rows.h"

namespace vesk::ui {

struct AppState;

// The largest of the rows the aggregate cell stands for (the first of them in the list sorted by
// size): the non-empty rows without a cell of their own. Ties go to the row first in the list order.
// Nothing when `cells` hold no aggregate.
std::optional<std::uint64_t> first_smaller_row(const ListRows& rows, std::span<const TreemapCell> cells);

// Whether the selected row is one of those the aggregate cell stands for, so that cell is outlined.
bool aggregate_holds(const ListRows& rows, std::span<const TreemapCell> cells,
                     std::optional<std::uint64_t> row);

// The status line's words on the selected list row: its name (escaped), size and share of the
// folder in view, as "name · 1.2 MB · 35.0% of parent"; empty without a selection.
std::string selection_status_text(const AppState& state);

}  // namespace vesk::ui

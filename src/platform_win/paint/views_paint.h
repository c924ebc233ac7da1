#pragma once
// The Results views' own drawing: the view tabs and the filter box in the toolbar, the headers and rows
// of the Files and Types lists, and the Types treemap of categories.

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "ui/layout.h"
#include "ui/paint_model.h"
#include "ui/rows.h"

namespace vesk::paint {

void paint_views_bar(HDC dc, const ui::PaintModel& model, const ui::Layout& layout);
// These draw and return true in the Files and the Types views; in the Folders view they draw nothing
// and return false, and the folder list draws itself.
bool paint_view_headers(HDC dc, const ui::PaintModel& model, const ui::Layout& layout);
bool paint_view_row(HDC dc, const ui::PaintModel& model, const ui::Layout& layout, const ui::ListRow& row,
                    std::uint64_t index, std::int64_t top, std::int64_t row_height);
bool paint_types_treemap(HDC dc, const ui::PaintModel& model, const ui::Layout& layout);
// What an empty list says.
std::string_view empty_list_text(const ui::PaintModel& model, std::string_view folder_text);

}  // namespace vesk::paint

// The folder list card: column headers with the sort arrow, and the rows of the folder in view.
#include <algorithm>
#include <array>
#include <string>

#include "core/format.h"
#include "platform_win/paint/frame_parts.h"
#include "platform_win/paint/icons.h"
#include "platform_win/paint/paint_geometry.h"
#include "platform_win/paint/panes.h"
#include "platform_win/paint/primitives.h"
#include "platform_win/paint/scrollbar.h"
#include "platform_win/paint/unreadable_mark.h"
#include "platform_win/paint/views_paint.h"
#include "ui/scale.h"
#include "ui/unreadable.h"

namespace vesk::paint {

using ui::column_rect;
using ui::HitTarget;
using ui::Layout;
using ui::LIST_COLUMN_COUNT;
using ui::ListColumn;
using ui::ListRow;
using ui::PaintModel;
using ui::scale;
using ui::Theme;
using ui::VisibleRows;

namespace {

constexpr char EMPTY_FOLDER[] = "This folder is empty.";

// One header of the folder view. The id ties it together: column_rect finds the cell by it, and
// hover and sort state are compared with it.
struct Column {
    ListColumn id;
    const char* label;
    bool right_aligned;
};

// Array order decides the painting order, not the position, which comes from column_rect. The
// right-aligned entries match the right-aligned values in paint_list_row, so a change of alignment
// here needs the same change there.
constexpr std::array<Column, LIST_COLUMN_COUNT> COLUMNS = {{
    {ListColumn::Name, "Name", false},
    {ListColumn::Size, "Size", true},
    {ListColumn::Change, "Change", true},
    {ListColumn::PercentOfParent, "% of Parent", true},
    {ListColumn::Items, "Items", true},
}};

void paint_column_headers(HDC dc, const PaintModel& model, const Layout& layout) {
    // A view with headers of its own paints them and ends the work here by returning true.
    // paint_list_row makes the same choice through paint_view_row, and the two must agree or
    // headers and rows would belong to different views.
    if (paint_view_headers(dc, model, layout)) return;
    for (const Column& column : COLUMNS) {
        const Rect& cell = column_rect(layout, column.id);
        if (cell.width() <= 0) continue;
        paint_header_cell(dc, model, cell, column.label, column.right_aligned,
                          model.hover == HitTarget::column(column.id), model.sort_column == column.id,
                          model.sort_descending != 0);
    }
}

}  // namespace

// Paints back to front: hover backing, label, then arrow, since a later GDI call covers an earlier
// one.
void paint_header_cell(HDC dc, const PaintModel& model, const Rect& cell, std::string_view label,
                       bool right_aligned, bool hovered, bool sorted, bool descending) {
    const Theme& t = model.theme;
    const std::uint32_t dpi = model.dpi;
    const HFONT font = font_of(model, &Fonts::heading);
    if (hovered) {
        // If scale returned its input, a cell from 100 to 200 would be backed from 102 to 198. One
        // from 100 to 103 would end at 101, left of its start, so the right edge is raised to 102
        // and round_rect skips the empty shape.
        const std::int64_t left = std::int64_t{cell.left} + scale(2, dpi);
        round_rect(dc,
                   ordered_rect(left, std::int64_t{cell.top} + scale(5, dpi),
                                std::max<std::int64_t>(left, cell.right - scale(2, dpi)),
                                std::int64_t{cell.bottom} - scale(6, dpi)),
                   scale(5, dpi), solid_fill(t.column_hover), NO_PEN);
    }
    draw_text(dc, label, cell, font, hovered || sorted ? t.text : t.text_secondary,
              right_aligned ? TEXT_RIGHT_ELLIPSIS : TEXT_LEFT_ELLIPSIS);
    if (!sorted) return;
    // The label is measured in the font it was drawn with, because the arrow is placed from that
    // width; another font would misplace it.
    if (const auto arrow = sort_arrow(cell, text_width(dc, label, font), right_aligned, descending, dpi))
        fill_polygon(dc, *arrow, t.accent);
}

// Fills the background of a selected or hovered row and reports whether it is selected, which
// paint_list_row uses to pick text colours. It has to run before the icon and text, as the fill
// would cover them.
bool paint_list_row_highlight(HDC dc, const PaintModel& model, const Layout& layout, std::uint64_t index,
                              std::int64_t top, std::int64_t row_height) {
    const Theme& t = model.theme;
    const std::uint32_t dpi = model.dpi;
    const Rect& rows = layout.list_rows;
    const bool selected = model.list_selection == index;
    // Pointing at a treemap cell also lights up the list row with the same index, so both must
    // number their items alike.
    const bool hovered =
        model.hover == HitTarget::list_row(index) || model.hover == HitTarget::treemap_cell(index);
    if (selected || hovered) {
        const std::int64_t left = std::int64_t{rows.left} + scale(6, dpi);
        round_rect(
            dc,
            ordered_rect(left, top + scale(1, dpi), std::max<std::int64_t>(left, rows.right - scale(6, dpi)),
                         top + row_height - scale(1, dpi)),
            scale(6, dpi), solid_fill(selected ? t.row_selected : t.row_hover), NO_PEN);
    }
    return selected;
}

namespace {

void paint_list_row(HDC dc, const PaintModel& model, const Layout& layout, const ListRow& row,
                    std::uint64_t index, std::int64_t top, std::int64_t row_height) {
    if (paint_view_row(dc, model, layout, row, index, top, row_height)) return;
    const Theme& t = model.theme;
    const std::uint32_t dpi = model.dpi;
    const std::int64_t bottom = top + row_height;
    const bool selected = paint_list_row_highlight(dc, model, layout, index, top, row_height);

    const Rect& name = layout.column_name;
    const std::int32_t icon = scale(16, dpi);
    const std::int32_t icon_left = name.left + scale(2, dpi);
    // Centres the icon: 16 pixels in a 28 pixel row start 6 below the top. A 27 pixel row leaves
    // 11, halved to 5, and the odd pixel goes below.
    const auto icon_top = static_cast<std::int32_t>(top + (row_height - icon) / 2);
    // The order of the tests matters: node and tree are checked before they are dereferenced. A
    // row without a node counts as readable.
    const bool unreadable = row.node && model.tree && ui::is_unreadable(*model.tree, *row.node);
    if (row.is_folder) {
        draw_folder_icon(dc, icon_left, icon_top, icon, t);
        if (unreadable) draw_unreadable_mark(dc, icon_left, icon_top, icon, t);
    } else {
        draw_file_icon(dc, icon_left, icon_top, icon, t);
    }
    const HFONT font = font_of(model, &Fonts::body);
    const std::int64_t name_left = std::int64_t{icon_left} + icon + scale(8, dpi);
    draw_text(
        dc, row.name,
        ordered_rect(name_left, top, std::max<std::int64_t>(name_left, name.right - scale(8, dpi)), bottom),
        font, t.text, TEXT_LEFT_ELLIPSIS);

    // Takes the horizontal span from the column and the vertical one from the row, so values line
    // up under their headers.
    auto cell_text = [&](const Rect& column, const std::string& text, Color color) {
        draw_text(dc, text, ordered_rect(column.left, top, column.right, bottom), font, color,
                  TEXT_RIGHT_ELLIPSIS);
    };
    const Color minor = selected ? t.text : t.text_secondary;
    cell_text(layout.column_size, format_size(row.size), t.text);
    if (layout.column_change.width() > 0) cell_text(layout.column_change, change_text(row.change), minor);
    cell_text(layout.column_percent, format_percent(row.percent), minor);
    // An unreadable node shows the fixed marker even when a count is present. Without a count, the
    // dash keeps an unknown number distinct from 0.
    cell_text(layout.column_items,
              unreadable  ? std::string(ui::UNREADABLE_ITEMS)
              : row.items ? format_count(*row.items)
                          : std::string(EM_DASH),
              minor);
}

void paint_rows(HDC dc, const PaintModel& model, const Layout& layout) {
    const Theme& t = model.theme;
    const std::uint32_t dpi = model.dpi;
    const Rect& rows = layout.list_rows;
    const VisibleRows& shown = model.list_view;
    {
        // The row clip lasts for this block, so the guard is gone before the scrollbar is painted.
        const saved_dc keep(dc);
        clip_to(dc, rows);
        if (model.list_rows.empty()) {
            const std::int64_t left = std::int64_t{rows.left} + scale(20, dpi);
            draw_text(
                dc,
                model.list_error ? std::string_view(*model.list_error) : empty_list_text(model, EMPTY_FOLDER),
                ordered_rect(left, rows.top, std::max<std::int64_t>(left, rows.right - scale(20, dpi)),
                             rows.bottom),
                font_of(model, &Fonts::small), t.text_secondary, TEXT_CENTRED);
        }
        // Cuts the visible range to the rows that exist: with an end of 5 and 3 rows, the last
        // index painted is 2. An empty list gives 0, so nothing is painted over the message.
        const std::uint64_t end = std::min<std::uint64_t>(shown.end, model.list_rows.size());
        for (std::uint64_t i = shown.first; i < end; ++i)
            paint_list_row(dc, model, layout, model.list_rows[i], i, shown.top_of(i), shown.row_height);
    }
    if (shown.overflows()) paint_pane_scrollbar(dc, model, layout, ui::ScrollPane::List, shown);
}

}  // namespace

// The catch keeps the noexcept promise: building row texts can throw, and an escaping exception
// would end the program. The card goes first because its fill would cover everything else.
void paint_list_pane(HDC dc, const PaintModel& model, const Layout& layout) noexcept {
    const Rect& card = layout.list_card;
    if (!dc || card.empty()) return;
    const Theme& t = model.theme;
    const std::uint32_t dpi = model.dpi;
    try {
        round_rect(dc, card, scale(10, dpi), solid_fill(t.card), solid_pen(t.border, 1));
        const Rect& header = layout.list_header;
        if (!header.empty()) {
            const std::int32_t left = header.left + scale(6, dpi);
            draw_line(dc, left, header.bottom - 1, std::max(left, header.right - scale(6, dpi)),
                      header.bottom - 1, t.border, 1);
        }
        paint_column_headers(dc, model, layout);
        if (!layout.list_rows.empty()) paint_rows(dc, model, layout);
    } catch (...) {
        // Out of memory for a row's text: the rest of this pane is missing from this frame.
    }
}

}  // namespace vesk::paint

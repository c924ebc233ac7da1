/*
 * Draws the parts of the Results window that depend on the chosen view. The bar of tabs and filter
 * is painted for each view, while the header and row functions return false for Folders so that
 * the caller draws its own list. Places come from the model's views_layout, and row data from its
 * list rows together with the files or types of the views. Nothing here changes the model.
 */
#include "platform_win/paint/views_paint.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/format.h"
#include "platform_win/paint/frame_parts.h"
#include "platform_win/paint/icons.h"
#include "platform_win/paint/paint_geometry.h"
#include "platform_win/paint/primitives.h"
#include "platform_win/paint_rules/color.h"
#include "ui/results_views.h"
#include "ui/scale.h"

namespace vesk::paint {

using ui::FileColumn;
using ui::HitKind;
using ui::HitTarget;
using ui::ResultsView;
using ui::scale;
using ui::Theme;

namespace {

// The index is the numeric value of ResultsView, which paint_views_bar compares with the loop
// counter, so the order must follow that enum.
constexpr std::array<const char*, ui::RESULTS_VIEW_COUNT> TAB_LABELS = {"Folders", "Files", "Types"};
// The index is the column's place in views_layout.columns and also the number of its sort key, so
// reordering the labels means changing both of those.
constexpr std::array<const char*, ui::VIEW_COLUMN_COUNT> FILE_HEADERS = {"Name", "Size", "Modified",
                                                                         "Folder"};
constexpr std::array<const char*, ui::VIEW_COLUMN_COUNT> TYPE_HEADERS = {"Type", "Size", "% of Total",
                                                                         "Files"};
// These flags align the headers only. paint_view_row picks the alignment of its cells by itself,
// so a change here needs the same change there.
constexpr std::array<bool, ui::VIEW_COLUMN_COUNT> FILE_RIGHT = {false, true, false, false};
constexpr std::array<bool, ui::VIEW_COLUMN_COUNT> TYPE_RIGHT = {false, true, true, true};

// Tabs pass their index as the id and other controls pass a constant such as CONTROL_ALL_TYPES, so
// the two must not share a number.
bool hovered(const PaintModel& model, std::uint8_t id) {
    return model.hover == HitTarget{HitKind::ViewControl, id, 0};
}

// Null stands both for a model without views and for the Folders view, so callers need a single
// check.
const ui::ResultsViews* other_view(const PaintModel& model) {
    return model.views && model.views->current != ResultsView::Folders ? model.views : nullptr;
}

// Reads model.views without a check; the caller must have made sure it is set, as paint_views_bar
// does.
void paint_filter_box(HDC dc, const PaintModel& model, const Rect& box) {
    const Theme& t = model.theme;
    const std::uint32_t dpi = model.dpi;
    const bool focused = model.views->filter_focused;
    round_rect(dc, box, scale(6, dpi), solid_fill(t.card),
               solid_pen(focused ? t.accent : t.button_border, focused ? std::max(scale(2, dpi), 1) : 1));
    const HFONT font = font_of(model, &Fonts::body);
    const std::int64_t left = std::int64_t{box.left} + scale(10, dpi);
    const Rect text =
        ordered_rect(left, box.top, std::max<std::int64_t>(left, box.right - scale(10, dpi)), box.bottom);
    const std::string& filter = model.views->filter;
    if (filter.empty()) {
        draw_text(dc, "Filter (Ctrl+F)", text, font, t.text_tertiary, TEXT_LEFT_ELLIPSIS);
    } else {
        // A long filter gives way in the middle, so its end, where the caret stands, can still be
        // read.
        draw_text(dc, filter, text, font, t.text, TEXT_LEFT | DT_PATH_ELLIPSIS);
    }
    if (focused) {
        // The caret follows the measured text but stops at the right edge. With left at 10 and
        // right at 100, text 50 wide puts it at 60, and text 200 wide at 100.
        const std::int64_t x =
            std::min<std::int64_t>(left + (filter.empty() ? 0 : text_width(dc, filter, font)), text.right);
        draw_line(dc, static_cast<std::int32_t>(x), box.top + scale(8, dpi), static_cast<std::int32_t>(x),
                  box.bottom - scale(8, dpi), t.text, 1);
    }
}

// The default for `indented` is one past the last column, so no column is shifted unless the
// caller names one.
void paint_headers(HDC dc, const PaintModel& model,
                   const std::array<const char*, ui::VIEW_COLUMN_COUNT>& labels,
                   const std::array<bool, ui::VIEW_COLUMN_COUNT>& right, std::uint8_t sorted, bool descending,
                   std::uint8_t indented = ui::VIEW_COLUMN_COUNT) {
    for (std::uint8_t i = 0; i < ui::VIEW_COLUMN_COUNT; ++i) {
        // A copy, so the shift below leaves the model's own columns as they are.
        Rect cell = model.views_layout.columns[i];
        if (cell.width() <= 0) continue;
        // The dates start a little right of their column, clear of the sizes' right edge.
        if (i == indented) cell.left = std::min(cell.right, cell.left + scale(16, model.dpi));
        paint_header_cell(dc, model, cell, labels[i], right[i],
                          model.hover == HitTarget::column(static_cast<ui::ListColumn>(i)), sorted == i,
                          descending);
    }
}

}  // namespace

void paint_views_bar(HDC dc, const PaintModel& model, const Layout& layout) {
    // The model's controls were placed in a Results layout with a toolbar; a frame painted in another
    // has none of them.
    if (!model.views || layout.mode != ui::ViewMode::Results || layout.header_buttons.empty()) return;
    const Theme& t = model.theme;
    const std::uint32_t dpi = model.dpi;
    const ui::ViewsLayout& vl = model.views_layout;
    // Spans the first tab to the last, taking top and bottom from the first, so it relies on the
    // tabs standing in one row from left to right.
    const Rect all{vl.tabs[0].left, vl.tabs[0].top, vl.tabs[ui::RESULTS_VIEW_COUNT - 1].right,
                   vl.tabs[0].bottom};
    if (!all.empty()) {
        round_rect(dc, all, scale(6, dpi), solid_fill(t.button), solid_pen(t.button_border, 1));
        for (std::uint8_t i = 0; i < ui::RESULTS_VIEW_COUNT; ++i) {
            const Rect& tab = vl.tabs[i];
            const bool current = static_cast<std::uint8_t>(model.views->current) == i;
            // The inset leaves a rim of the shared background around the highlighted tab.
            const Rect inner = ordered_rect(
                std::int64_t{tab.left} + scale(3, dpi), std::int64_t{tab.top} + scale(3, dpi),
                std::int64_t{tab.right} - scale(3, dpi), std::int64_t{tab.bottom} - scale(3, dpi));
            // The current tab keeps its accent under the pointer; only the others show a hover
            // fill.
            if (current)
                round_rect(dc, inner, scale(4, dpi), solid_fill(t.accent), NO_PEN);
            else if (hovered(model, i))
                round_rect(dc, inner, scale(4, dpi), solid_fill(t.button_hover), NO_PEN);
            draw_text(dc, TAB_LABELS[i], tab, font_of(model, &Fonts::body_strong),
                      current ? t.accent_text : t.text, TEXT_CENTRED);
        }
    }
    if (!vl.all_types.empty()) {
        const bool hover = hovered(model, ui::CONTROL_ALL_TYPES);
        round_rect(dc, vl.all_types, scale(6, dpi), solid_fill(hover ? t.button_hover : t.button),
                   solid_pen(t.button_border, 1));
        draw_text(dc, "\u2039 All types", vl.all_types, font_of(model, &Fonts::body_strong), t.text,
                  TEXT_CENTRED);
    }
    if (!vl.filter.empty()) paint_filter_box(dc, model, vl.filter);
}

bool paint_view_headers(HDC dc, const PaintModel& model, const Layout&) {
    const ui::ResultsViews* v = other_view(model);
    if (!v) return false;
    // The sort values are cast to column numbers, so each sort enum must keep the order of its
    // header labels.
    if (v->current == ResultsView::Files)
        paint_headers(dc, model, FILE_HEADERS, FILE_RIGHT, static_cast<std::uint8_t>(v->files_sort),
                      v->files_descending, static_cast<std::uint8_t>(FileColumn::Modified));
    else
        paint_headers(dc, model, TYPE_HEADERS, TYPE_RIGHT, static_cast<std::uint8_t>(v->types_sort),
                      v->types_descending);
    return true;
}

// `index` is the row's place on screen order, not its place in the files or types. The highlight
// is painted first, since the icon and texts lie over it.
bool paint_view_row(HDC dc, const PaintModel& model, const Layout& layout, const ui::ListRow& row,
                    std::uint64_t index, std::int64_t top, std::int64_t row_height) {
    const ui::ResultsViews* v = other_view(model);
    if (!v) return false;
    const Theme& t = model.theme;
    const std::uint32_t dpi = model.dpi;
    const std::int64_t bottom = top + row_height;
    const bool selected = paint_list_row_highlight(dc, model, layout, index, top, row_height);
    const auto& c = model.views_layout.columns;
    // Turns the place in the list into the entry's own index: with an order of 4, 0, 2, row 0
    // reads entry 4. A place past the rows gives 0, and the size checks below guard each read.
    const std::uint32_t made = index < model.list_rows.size() ? model.list_rows.order()[index] : 0;
    const HFONT font = font_of(model, &Fonts::body);
    const std::int32_t icon = scale(16, dpi);
    const std::int32_t icon_left = c[0].left + scale(2, dpi);
    const auto icon_top = static_cast<std::int32_t>(top + (row_height - icon) / 2);
    if (v->current == ResultsView::Files) {
        draw_file_icon(dc, icon_left, icon_top, icon, t);
    } else if (made < v->types.size()) {
        // The swatch is centred in the icon's square, so names start at the same place in both
        // views: an icon of 16 and a swatch of 12 leave 2 on each side.
        const std::int32_t sw = scale(12, dpi);
        const std::int32_t sx = icon_left + (icon - sw) / 2, sy = icon_top + (icon - sw) / 2;
        round_rect(dc, Rect{sx, sy, sx + sw, sy + sw}, scale(3, dpi),
                   solid_fill(category_color(t, v->types[made].category)), NO_PEN);
    }
    // In a column too narrow for the name, the right edge is held at name_left so that the
    // rectangle does not turn inside out.
    const std::int64_t name_left = std::int64_t{icon_left} + icon + scale(8, dpi);
    draw_text(
        dc, row.name,
        ordered_rect(name_left, top, std::max<std::int64_t>(name_left, c[0].right - scale(8, dpi)), bottom),
        font, t.text, TEXT_LEFT_ELLIPSIS);
    // On the highlighted row the lesser columns take the full text colour.
    const Color minor = selected ? t.text : t.text_secondary;
    const auto cell = [&](const Rect& col, const std::string& text, Color color, UINT flags) {
        draw_text(dc, text, ordered_rect(col.left, top, col.right, bottom), font, color, flags);
    };
    cell(c[1], format_size(row.size), t.text, TEXT_RIGHT_ELLIPSIS);
    if (v->current == ResultsView::Files) {
        if (made < v->files.size()) {
            const ui::FileEntry& f = v->files[made];
            const Rect& m = c[2];
            // The same 16 scaled units by which paint_headers shifts the Modified header; the two
            // must change together to stay in line.
            cell(Rect{m.left + scale(16, dpi), m.top, m.right, m.bottom}, ui::format_modified(f.modified),
                 minor, TEXT_LEFT_ELLIPSIS);
            // The end of a path tells the folder: the middle is what gives way.
            cell(c[3], f.folder_text, minor, TEXT_LEFT | DT_PATH_ELLIPSIS);
        }
    } else {
        cell(c[2], format_percent(row.percent), minor, TEXT_RIGHT_ELLIPSIS);
        // A row without an item count shows a count of zero.
        cell(c[3], format_count(row.items.value_or(0)), minor, TEXT_RIGHT_ELLIPSIS);
    }
    return true;
}

// Unlike the header and row functions, this returns false in the Files view as well, and
// paint_treemap then goes on with its own cells.
bool paint_types_treemap(HDC dc, const PaintModel& model, const Layout& layout) {
    if (!model.views || model.views->current != ResultsView::Types) return false;
    const Theme& t = model.theme;
    const std::uint32_t dpi = model.dpi;
    const Rect& area = layout.treemap_area;
    if (model.type_cells.empty()) {
        draw_text(dc, "Nothing to map here.", area, font_of(model, &Fonts::small), t.text_secondary,
                  TEXT_CENTRED);
        // True even with no cells: the message is the whole picture, and the caller must not draw
        // folder tiles over it.
        return true;
    }
    const saved_dc keep(dc);
    clip_to(dc, area);
    // Cells are painted in list order, so one that overlaps an earlier cell covers it.
    for (const ui::TypeCell& cell : model.type_cells) {
        const std::optional<TreemapTile> tile = treemap_tile(cell.rect, dpi);
        // A cell that yields no tile is passed over alone; the later ones are still drawn.
        if (!tile) continue;
        const Color fill = category_color(t, cell.category);
        // A type's cell is a shade darker than its category's, which frames it.
        round_rect(dc, tile->fill, tile->radius,
                   solid_fill(cell.is_category ? fill : blend(fill, 0x000000, 0.18)), NO_PEN);
        // A cell without a row behind it never gets the selection outline.
        if (cell.row && model.list_selection == *cell.row)
            round_rect(dc, tile->outline, tile->outline_radius, NO_FILL,
                       solid_pen(t.cell_selected_outline, tile->outline_width));
        if (!tile->name) continue;
        draw_text(dc, cell.name, tile->name_rect, font_of(model, &Fonts::heading), t.cell_name,
                  TEXT_TOP_ELLIPSIS);
        if (tile->detail)
            draw_text(dc, format_size(cell.size), tile->detail_rect, font_of(model, &Fonts::small),
                      t.cell_detail, TEXT_TOP_ELLIPSIS);
    }
    return true;
}

// A filter in use explains the empty list before the view does. The caller's folder_text comes
// back as the same view of its characters, so that storage must outlive the result.
std::string_view empty_list_text(const PaintModel& model, std::string_view folder_text) {
    if (model.views && !model.views->filter.empty()) return "Nothing here holds the filter's text.";
    const ui::ResultsViews* v = other_view(model);
    if (!v) return folder_text;
    return v->current == ResultsView::Files ? std::string_view("No files were counted.")
                                            : std::string_view("No types were counted.");
}

}  // namespace vesk::paint

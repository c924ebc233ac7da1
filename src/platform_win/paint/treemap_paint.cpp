#include "platform_win/paint/treemap_paint.h"

#include <algorithm>
#include <string>

#include "core/format.h"
#include "core/squarify.h"
#include "platform_win/paint/frame_parts.h"
#include "platform_win/paint/paint_geometry.h"
#include "platform_win/paint/primitives.h"
#include "platform_win/paint/views_paint.h"
#include "ui/scale.h"
#include "ui/treemap_pick.h"

namespace vesk::paint {

using ui::cell_color;
using ui::Layout;
using ui::PaintModel;
using ui::scale;
using ui::Theme;
using ui::treemap_rows;

namespace {

// `aggregate_selected`: the selected row is one of those "smaller items" stands for.
void paint_tile(HDC dc, const PaintModel& model, const TreemapCell& cell, bool aggregate_selected) {
    const std::optional<TreemapTile> tile = treemap_tile(cell.rect, model.dpi);
    if (!tile) return;
    const Theme& t = model.theme;
    round_rect(dc, tile->fill, tile->radius, solid_fill(cell.row ? cell_color(t, cell.order) : t.cell_other),
               NO_PEN);
    if (cell.row ? model.list_selection == *cell.row : aggregate_selected) {
        round_rect(dc, tile->outline, tile->outline_radius, NO_FILL,
                   solid_pen(t.cell_selected_outline, tile->outline_width));
    }
    if (!tile->name) return;
    draw_text(dc, cell.name, tile->name_rect, font_of(model, &Fonts::heading), t.cell_name,
              TEXT_TOP_ELLIPSIS);
    if (!tile->detail) return;
    draw_text(dc, cell.row ? format_size(cell.size) : smaller_items_text(cell.size, cell.count),
              tile->detail_rect, font_of(model, &Fonts::small), t.cell_detail, TEXT_TOP_ELLIPSIS);
}

}  // namespace

void paint_treemap(HDC dc, const PaintModel& model, const Layout& layout) noexcept {
    const Rect& card = layout.treemap_card;
    if (!dc || card.empty()) return;
    const Theme& t = model.theme;
    const std::uint32_t dpi = model.dpi;
    try {
        round_rect(dc, card, scale(10, dpi), solid_fill(t.card), solid_pen(t.border, 1));
        const std::int64_t left = std::int64_t{card.left} + scale(14, dpi);
        const Rect heading = ordered_rect(left, std::int64_t{card.top} + scale(6, dpi),
                                          std::max<std::int64_t>(left, card.right - scale(14, dpi)),
                                          layout.treemap_header.bottom);
        draw_text(dc, "Treemap", heading, font_of(model, &Fonts::heading), t.text_secondary, TEXT_LEFT);

        const Rect& area = layout.treemap_area;
        if (area.width() <= 2 || area.height() <= 2) return;
        if (model.types_note)
            draw_text(dc, *model.types_note, heading, font_of(model, &Fonts::small), t.notice_text,
                      TEXT_RIGHT);
        if (paint_types_treemap(dc, model, layout)) return;
        // The model's cells are the hit test's; a model made for another layout has its own laid out here.
        std::vector<TreemapCell> own;
        std::span<const TreemapCell> cells = model.treemap_cells;
        if (!(model.treemap_area == area)) {
            own = layout_treemap(model.list_rows.size(), treemap_rows(model.list_rows), area);
            cells = own;
        }
        if (cells.empty()) {
            draw_text(dc, "Nothing to map here.", area, font_of(model, &Fonts::small), t.text_secondary,
                      TEXT_CENTRED);
            return;
        }
        // Not clipped: the text ends at the heading's edge, and a glyph may reach a pixel or two past its
        // measured width there; the card's padding beyond the edge takes it.
        draw_text(dc, "largest first", heading, font_of(model, &Fonts::small), t.text_tertiary,
                  TEXT_RIGHT | DT_NOCLIP);
        const saved_dc keep(dc);
        clip_to(dc, area);
        const bool aggregate_selected = ui::aggregate_holds(model.list_rows, cells, model.list_selection);
        for (const TreemapCell& cell : cells) paint_tile(dc, model, cell, aggregate_selected);
    } catch (...) {
        // Out of memory for the cells or a label: the rest of the treemap is missing from this frame.
    }
}

}  // namespace vesk::paint

// The "Folders" card: the expanded part of the folder tree, one row per visible folder.
#include <algorithm>

#include "core/format.h"
#include "platform_win/paint/frame_parts.h"
#include "platform_win/paint/icons.h"
#include "platform_win/paint/paint_geometry.h"
#include "platform_win/paint/panes.h"
#include "platform_win/paint/primitives.h"
#include "platform_win/paint/scrollbar.h"
#include "platform_win/paint/unreadable_mark.h"
#include "ui/scale.h"
#include "ui/unreadable.h"

namespace vesk::paint {

using ui::HitTarget;
using ui::Layout;
using ui::PaintModel;
using ui::scale;
using ui::Theme;
using ui::tree_row_geometry;
using ui::TreeRow;
using ui::TreeRowGeometry;
using ui::VisibleRows;

namespace {

// Saturates instead of wrapping. A deeply indented row at x = 3,000,000,000 becomes 2,147,483,647
// and stays far right, where a wrapped value would turn negative and land left of the pane.
std::int32_t to_int32(std::int64_t v) noexcept {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Paints the highlight across the pane before looking at the indent, so a row nested too deep to
// show its icon or name can still be seen as current or hovered.
void paint_tree_row(HDC dc, const PaintModel& model, const Rect& rows, const TreeRow& row,
                    std::uint64_t index, std::int64_t top, std::int64_t row_height) {
    const Theme& t = model.theme;
    const std::uint32_t dpi = model.dpi;
    const std::int64_t bottom = top + row_height;
    // Compared by node, not by row index, so the mark follows the folder when expanding or
    // collapsing others shifts the rows.
    const bool in_view = row.node == model.folder_in_view;

    if (in_view || model.hover == HitTarget::tree_row(index)) {
        const std::int64_t left = std::int64_t{rows.left} + scale(4, dpi);
        round_rect(
            dc,
            ordered_rect(left, top + scale(1, dpi), std::max<std::int64_t>(left, rows.right - scale(4, dpi)),
                         bottom - scale(1, dpi)),
            scale(6, dpi), solid_fill(in_view ? t.row_selected : t.row_hover), NO_PEN);
    }

    const TreeRowGeometry place = tree_row_geometry(dpi, rows, row.depth);
    if (place.expander_left >= rows.right) return;  // indented past the pane: nothing of the row is visible
    const auto y = static_cast<std::int32_t>(top);
    // A folder without children gets no triangle but keeps the space for it: the icon starts at
    // expander_right either way, so siblings line up.
    if (row.has_children) {
        const auto cy = static_cast<std::int32_t>(top + row_height / 2);
        const auto triangle = disclosure_triangle(to_int32(place.triangle_x), cy, row.expanded, dpi);
        fill_polygon(dc, triangle, in_view ? t.text : t.text_secondary);
    }
    const std::int32_t icon = scale(16, dpi);
    const std::int32_t icon_left = to_int32(place.expander_right);
    const auto icon_top = static_cast<std::int32_t>(y + (row_height - icon) / 2);
    draw_folder_icon(dc, icon_left, icon_top, icon, t);

    // The name and size come from the node, so a missing tree or an unknown node leaves the row
    // with its highlight, triangle and icon.
    const Node* node = model.tree ? model.tree->node(row.node) : nullptr;
    if (!node) return;
    if (model.tree && ui::is_unreadable(*model.tree, row.node))
        draw_unreadable_mark(dc, icon_left, icon_top, icon, t);
    const std::int64_t name_left = place.name_left;
    // The size is shown when it has room, and the name then stops 6 scaled units before it. With
    // an unscaled gap, a size span of 180 to 240 ends the name at 174; a span of 240 to 240 drops
    // the size and lets the name run to 240.
    const bool sized = place.size_left < place.size_right;
    const std::int64_t name_right = sized ? place.size_left - scale(6, dpi) : place.size_right;
    draw_text(dc, node->name(), ordered_rect(name_left, top, std::max(name_left, name_right), bottom),
              font_of(model, in_view ? &Fonts::body_strong : &Fonts::body), t.text, TEXT_LEFT_ELLIPSIS);
    if (sized)
        draw_text(dc, format_size(node->size), ordered_rect(place.size_left, top, place.size_right, bottom),
                  font_of(model, &Fonts::small), in_view ? t.text_secondary : t.text_tertiary, TEXT_RIGHT);
}

}  // namespace

void paint_tree_pane(HDC dc, const PaintModel& model, const Layout& layout) noexcept {
    const Rect& card = layout.tree_card;
    if (!dc || card.empty()) return;
    const Theme& t = model.theme;
    const std::uint32_t dpi = model.dpi;
    try {
        round_rect(dc, card, scale(10, dpi), solid_fill(t.tree_card), solid_pen(t.border, 1));
        const std::int64_t heading_left = std::int64_t{card.left} + scale(14, dpi);
        draw_text(dc, "Folders",
                  ordered_rect(heading_left, std::int64_t{card.top} + scale(7, dpi),
                               std::max<std::int64_t>(heading_left, card.right - scale(12, dpi)),
                               std::int64_t{card.top} + scale(29, dpi)),
                  font_of(model, &Fonts::heading), t.text_secondary, TEXT_LEFT);

        const Rect& rows = layout.tree_rows;
        // Leaves the card and its heading painted; a pane too low for rows gets no scrollbar
        // either.
        if (rows.empty()) return;
        const VisibleRows& shown = model.tree_view;
        {
            const saved_dc keep(dc);
            clip_to(dc, rows);
            // The visible range may reach past the rows present, so the smaller end is used to
            // keep the index inside tree_rows.
            const std::uint64_t end = std::min<std::uint64_t>(shown.end, model.tree_rows.size());
            for (std::uint64_t i = shown.first; i < end; ++i)
                paint_tree_row(dc, model, rows, model.tree_rows[i], i, shown.top_of(i), shown.row_height);
        }

        // Painted after the block above has closed, so the clip to the rows does not apply to the
        // scrollbar.
        if (shown.overflows()) paint_pane_scrollbar(dc, model, layout, ui::ScrollPane::Tree, shown);
    } catch (...) {
        // Out of memory for a row's text: the rest of this pane is missing from this frame.
    }
}

}  // namespace vesk::paint

/*
 * Builds the tooltip's content from the hovered target and, separately, works out where its box
 * goes. No text is measured here: hover_tooltip records the name, the room it has in its row and
 * the font, which is what a caller needs to tell whether the name is cut off. Row indexes from the
 * hover state are checked against the current rows before use.
 */
#include "ui/tooltip.h"

#include <algorithm>

#include "core/escaped_text.h"
#include "core/format.h"
#include "ui/app_state.h"
#include "ui/layout.h"
#include "ui/scale.h"
#include "ui/treemap_cells.h"

namespace vesk::ui {
namespace {

// Names and paths pass through here on their way into the lines; clipped_name keeps the raw name.
std::string shown(std::string_view text) {
    return escape_controls(text);
}

// The index must be in range, which both callers check. name_width stays unset, so a treemap
// cell's tooltip shows unconditionally; the list row case sets it afterwards.
Tooltip list_row_tooltip(const AppState& state, std::uint64_t index) {
    const ListRow row = state.list_rows[index];
    Tooltip t;
    t.lines = {shown(row.name),
               format_size(row.size) + MIDDLE_DOT_SEP + format_percent(row.percent) + " of parent",
               shown(path_to_text(row.path))};
    t.clipped_name = row.name;
    return t;
}

}  // namespace

std::optional<Tooltip> hover_tooltip(const AppState& state, const Layout& layout) {
    if (!shows_results(state)) return std::nullopt;
    const HitTarget& hover = state.hover;
    std::optional<Tooltip> tip;
    switch (hover.kind) {
        case HitKind::TreemapCell:
            if (hover.index < state.list_rows.size()) tip = list_row_tooltip(state, hover.index);
            break;
        case HitKind::SmallerItems: {
            for (const TreemapCell& c : treemap_cells(state, layout)) {
                // A cell with a row stands for a single list item. If the layout has no cell
                // without one, there is no tooltip.
                if (c.row) continue;
                tip = Tooltip{};
                tip->lines = {smaller_items_text(c.size, c.count), "Click to select the largest of them"};
            }
            break;
        }
        case HitKind::ListRow:
            if (hover.index >= state.list_rows.size()) break;
            // At a scale of 1, a name column from 0 to 200 has its text from 2 + 16 + 8 = 26 to
            // 192, so name_width is 166.
            tip = list_row_tooltip(state, hover.index);
            // As the list draws the name: past the icon, up to the column's padding.
            tip->name_width = std::int64_t{layout.column_name.right} - scale(8, state.dpi) -
                              (std::int64_t{layout.column_name.left} + scale(2, state.dpi) +
                               scale(16, state.dpi) + scale(8, state.dpi));
            break;
        case HitKind::TreeRow: {
            if (hover.index >= state.tree_rows.size()) break;
            const TreeRow row = state.tree_rows[hover.index];
            const Node* node = state.tree->node(row.node);
            if (!node) break;
            const TreeRowGeometry g = tree_row_geometry(state.dpi, layout.tree_rows, row.depth);
            // With a size column the name stops 6 scaled pixels before it; when that column has no
            // width, the name may run to its right edge.
            const std::int64_t right =
                g.size_left < g.size_right ? g.size_left - scale(6, state.dpi) : g.size_right;
            // The node() lookup guards the direct index into nodes. A root gets 0 here, but its
            // line leaves the share out.
            const std::uint64_t parent_size = node->parent() && state.tree->node(*node->parent())
                                                  ? state.tree->nodes[*node->parent()].size
                                                  : 0;
            tip = Tooltip{};
            tip->lines = {shown(node->name()),
                          format_size(node->size) +
                              (node->parent() ? MIDDLE_DOT_SEP +
                                                    format_percent(share_of_parent(node->size, parent_size)) +
                                                    " of parent"
                                              : std::string()),
                          shown(path_to_text(node_path(*state.tree, row.node)))};
            tip->clipped_name = std::string(node->name());
            tip->name_width = right - g.name_left;
            // The folder in view has its name in the strong font, so its fit must be judged in
            // that font.
            tip->name_font = row.node == state.folder_in_view ? FontRole::BodyStrong : FontRole::Body;
            break;
        }
        default:
            break;
    }
    if (tip) {
        tip->x = state.mouse_x;
        tip->y = state.mouse_y;
    }
    return tip;
}

// At a scale of 1, in a client area 600 high, a box 50 high for y = 570 would start at 590 and end
// at 640, so it flips to 570 - 8 - 50 = 512. The size is limited to the client area first:
// otherwise the upper bound of the later clamps could fall below the lower one, which std::clamp
// does not allow. The sums are 64-bit so that coordinates near the 32-bit limits can't overflow.
Rect tooltip_rect(std::int32_t x, std::int32_t y, std::int64_t width, std::int64_t height, const Rect& client,
                  std::uint32_t dpi) noexcept {
    width = std::clamp<std::int64_t>(width, 0, client.width());
    height = std::clamp<std::int64_t>(height, 0, client.height());
    std::int64_t left = std::int64_t{x} + scale(12, dpi);
    std::int64_t top = std::int64_t{y} + scale(20, dpi);
    if (top + height > client.bottom) top = std::int64_t{y} - scale(8, dpi) - height;
    left = std::clamp<std::int64_t>(left, client.left, client.right - width);
    top = std::clamp<std::int64_t>(top, client.top, client.bottom - height);
    return Rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                static_cast<std::int32_t>(left + width), static_cast<std::int32_t>(top + height)};
}

}  // namespace vesk::ui

// Where the views' controls, the Files and Types columns and the Types treemap's cells sit.
#include <algorithm>
#include <array>
#include <cstdio>

#include "core/utc_time.h"
#include "ui/app_state.h"
#include "ui/layout.h"
#include "ui/results_views.h"
#include "ui/scale.h"

namespace vesk::ui {
namespace {

using i64 = std::int64_t;

Rect rect(i64 left, i64 top, i64 right, i64 bottom) noexcept {
    const auto c = [](i64 v) { return static_cast<std::int32_t>(std::clamp<i64>(v, INT32_MIN, INT32_MAX)); };
    return {c(left), c(top), c(std::max(left, right)), c(std::max(top, bottom))};
}

constexpr std::array<double, RESULTS_VIEW_COUNT> TAB_WIDTHS = {64, 50, 56};

HitTarget control(std::uint8_t id) noexcept {
    return {HitKind::ViewControl, id, 0};
}

// Columns from `left` to `right`: one flexible column first, then fixed widths scaled down to leave it
// a little room when the list is narrow.
void fixed_columns(ViewsLayout& out, const Rect& header, i64 left, i64 right, std::uint32_t dpi,
                   std::array<double, 3> widths) {
    const i64 span = std::max<i64>(right - left, 0);
    std::array<i64, 3> w{};
    i64 fixed = 0;
    for (std::size_t i = 0; i < 3; ++i) fixed += w[i] = scale(widths[i], dpi);
    const i64 name_min = std::min<i64>(scale(96, dpi), span / 2);
    if (span < fixed + name_min) {
        const double k = static_cast<double>(std::max<i64>(span - name_min, 0)) / static_cast<double>(fixed);
        fixed = 0;
        for (auto& x : w) fixed += x = round_saturated(static_cast<double>(x) * k);
    }
    i64 x = left + std::max<i64>(span - fixed, 0);
    out.columns[0] = rect(left, header.top, x, header.bottom);
    for (std::size_t i = 0; i < 3; ++i) {
        out.columns[i + 1] = rect(x, header.top, x + w[i], header.bottom);
        x += w[i];
    }
}

}  // namespace

ViewsLayout views_layout(const AppState& state, const Layout& layout) {
    ViewsLayout out;
    if (layout.mode != ViewMode::Results || layout.header_buttons.empty()) return out;
    const std::uint32_t dpi = layout.dpi;
    const ResultsViews& v = state.views;
    const Rect& last = layout.header_buttons.back().rect;
    const bool chip = v.current == ResultsView::Files && v.type_filter;
    i64 tabs_w = 0;
    for (const double w : TAB_WIDTHS) tabs_w += scale(w, dpi);
    const i64 chip_w = chip ? scale(8, dpi) + scale(90, dpi) : 0;
    i64 x = i64{last.right} + scale(14, dpi);
    i64 top = last.top, bottom = last.bottom;
    const bool in_toolbar = x + tabs_w + chip_w <= i64{layout.support.left} - scale(10, dpi);
    if (!in_toolbar) {
        // A toolbar too narrow for them: the tabs sit in the treemap's heading, after its title.
        const Rect& band = layout.treemap_header;
        x = i64{band.left} + scale(90, dpi);
        top = i64{band.top} + scale(3, dpi);
        bottom = std::max(top, i64{band.bottom} - scale(2, dpi));
    }
    for (std::uint8_t i = 0; i < RESULTS_VIEW_COUNT; ++i) {
        const i64 right = x + scale(TAB_WIDTHS[i], dpi);
        out.tabs[i] = rect(x, top, right, bottom);
        x = right;
    }
    if (chip) {
        x += scale(8, dpi);
        out.all_types = rect(x, top, x + scale(90, dpi), bottom);
        x = out.all_types.right;
    }
    if (!in_toolbar) x = last.right;
    const i64 room_left = x + scale(10, dpi);
    const i64 room_right = i64{layout.support.left} - scale(10, dpi);
    const bool in_use = v.filter_focused || !v.filter.empty();
    // While the results are scanned again, the toolbar's room goes to the rescan's progress unless the
    // filter is in use (Ctrl+F still brings it).
    const bool rescanning = state.scan_job.has_value();
    if (rescanning && !in_use) {
        // no filter box in the toolbar
    } else if (room_right - room_left >= scale(90, dpi)) {
        const i64 w = std::min<i64>(room_right - room_left, scale(220, dpi));
        out.filter = rect(room_right - w, last.top, room_right, last.bottom);
    } else if (in_use && !layout.list_header.empty()) {
        // No room in the toolbar: the box lies over the right of the list's headers while it is in use.
        const Rect& h = layout.list_header;
        const i64 right = i64{h.right} - scale(8, dpi);
        const i64 w = std::min<i64>(scale(220, dpi), h.width() / 2);
        out.filter = rect(right - w, i64{h.top} + scale(3, dpi), right, i64{h.bottom} - scale(3, dpi));
    }

    if (v.current == ResultsView::Folders) return out;
    out.columns_count = VIEW_COLUMN_COUNT;
    const Rect& header = layout.list_header;
    const i64 left = layout.column_name.left;
    const i64 right = layout.column_items.right;
    if (v.current == ResultsView::Types) {
        fixed_columns(out, header, left, right, dpi, {104, 102, 84});
        return out;
    }
    // Files: Name, Size, Modified, then the folder, which shares the flexible room with the name.
    const i64 span = std::max<i64>(right - left, 0);
    i64 size_w = scale(96, dpi), modified_w = scale(128, dpi);
    if (span < size_w + modified_w + scale(120, dpi)) {
        const double k =
            static_cast<double>(span) / static_cast<double>(size_w + modified_w + scale(120, dpi));
        size_w = round_saturated(static_cast<double>(size_w) * k);
        modified_w = round_saturated(static_cast<double>(modified_w) * k);
    }
    const i64 rest = std::max<i64>(span - size_w - modified_w, 0);
    const i64 name_w = rest * 45 / 100;
    i64 at = left;
    out.columns[0] = rect(at, header.top, at + name_w, header.bottom);
    at += name_w;
    out.columns[1] = rect(at, header.top, at + size_w, header.bottom);
    at += size_w;
    out.columns[2] = rect(at, header.top, at + modified_w, header.bottom);
    at += modified_w;
    out.columns[3] = rect(at + scale(16, dpi), header.top, right, header.bottom);
    return out;
}

std::optional<HitTarget> views_hit_test(const AppState& state, const Layout& layout, std::int64_t x,
                                        std::int64_t y) {
    if (layout.mode != ViewMode::Results) return std::nullopt;
    const ViewsLayout vl = views_layout(state, layout);
    for (std::uint8_t i = 0; i < RESULTS_VIEW_COUNT; ++i)
        if (vl.tabs[i].contains(x, y)) return control(i);
    if (vl.all_types.contains(x, y)) return control(CONTROL_ALL_TYPES);
    if (vl.filter.contains(x, y)) return control(CONTROL_FILTER);
    const ResultsViews& v = state.views;
    if (v.current == ResultsView::Folders) return std::nullopt;
    if (layout.list_header.top <= y && y < layout.list_header.bottom) {
        for (std::uint8_t i = 0; i < VIEW_COLUMN_COUNT; ++i)
            if (vl.columns[i].left <= x && x < vl.columns[i].right)
                return HitTarget::column(static_cast<ListColumn>(i));
        if (layout.list_header.contains(x, y)) return HitTarget::nothing();
    }
    if (v.current == ResultsView::Types && layout.treemap_area.contains(x, y)) {
        const std::vector<TypeCell> cells = type_cells(state, layout.treemap_area);
        for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
            if (!it->rect.contains(x, y)) continue;
            if (!it->is_category) {
                if (it->row) return HitTarget::treemap_cell(*it->row);
                continue;  // a type the filter hides, or the smaller ones: the category's
            }
            return control(
                static_cast<std::uint8_t>(CONTROL_CATEGORY_CELL + static_cast<std::uint8_t>(it->category)));
        }
        return HitTarget::nothing();
    }
    return std::nullopt;
}

std::optional<FileCategory> opened_category(const AppState& state) {
    const ResultsViews& v = state.views;
    if (v.current != ResultsView::Types || !state.tree) return std::nullopt;
    if (state.list_selection && *state.list_selection < state.list_rows.size()) {
        const std::uint32_t made = state.list_rows.order()[*state.list_selection];
        if (made < v.types.size()) return v.types[made].category;
    }
    if (v.chosen_category) return v.chosen_category;
    const auto& types = state.tree->file_stats.types;
    std::array<std::uint64_t, FILE_CATEGORY_COUNT> sums{};
    for (const TypeStats& t : types) sums[static_cast<std::size_t>(t.category)] += t.size;
    const auto most = std::max_element(sums.begin(), sums.end());
    if (*most == 0) return std::nullopt;
    return static_cast<FileCategory>(most - sums.begin());
}

std::vector<TypeCell> type_cells(const AppState& state, const Rect& area) {
    std::vector<TypeCell> out;
    if (!state.tree || area.width() < 3 || area.height() < 3) return out;
    const ResultsViews& v = state.views;
    const std::vector<TypeStats>& types = state.tree->file_stats.types;
    std::array<std::uint64_t, FILE_CATEGORY_COUNT> sums{};
    for (const TypeStats& t : types) {
        auto& s = sums[static_cast<std::size_t>(t.category)];
        s = s + t.size < s ? UINT64_MAX : s + t.size;
    }
    std::vector<TreemapRow> rows;
    std::vector<FileCategory> of_row;
    for (std::size_t c = 0; c < FILE_CATEGORY_COUNT; ++c) {
        if (sums[c] == 0) continue;
        rows.push_back({category_label(static_cast<FileCategory>(c)), sums[c]});
        of_row.push_back(static_cast<FileCategory>(c));
    }
    const std::optional<FileCategory> opened = opened_category(state);
    const std::uint32_t dpi = state.dpi;
    for (const TreemapCell& cell : layout_treemap(rows, area)) {
        if (!cell.row) continue;
        TypeCell c{cell.rect, of_row[*cell.row], std::nullopt, true, cell.name, cell.size};
        out.push_back(c);
        if (c.category != opened) continue;
        // The opened category holds its types, below its own label.
        // A cell tall enough keeps its label's band above its types.
        const i64 band = c.rect.height() >= scale(72, dpi) ? scale(38, dpi) : scale(3, dpi);
        const Rect inner = rect(i64{c.rect.left} + scale(3, dpi), i64{c.rect.top} + band,
                                i64{c.rect.right} - scale(3, dpi), i64{c.rect.bottom} - scale(3, dpi));
        if (inner.width() < 3 || inner.height() < 3) continue;
        std::vector<TreemapRow> inside;
        std::vector<std::size_t> type_of;
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (types[i].category != c.category || types[i].size == 0) continue;
            inside.push_back({std::string_view(), types[i].size});
            type_of.push_back(i);
        }
        std::vector<std::string> names(inside.size());
        for (std::size_t k = 0; k < inside.size(); ++k) {
            const TypeStats& t = types[type_of[k]];
            names[k] = type_label(t.extension, t.other_extensions);
            inside[k].name = names[k];
        }
        for (const TreemapCell& tc : layout_treemap(inside, inner)) {
            TypeCell t{tc.rect, c.category, std::nullopt, false, tc.name, tc.size};
            if (tc.row) {
                // The list row that shows this type, when the filter lets it show.
                const std::size_t type_index = type_of[*tc.row];
                const auto order = state.list_rows.order();
                for (std::size_t i = 0; i < order.size() && type_index < v.types.size(); ++i)
                    if (order[i] == type_index) t.row = i;
            }
            out.push_back(std::move(t));
        }
    }
    return out;
}

std::string format_modified(std::int64_t seconds) {
    const UtcTime t = utc_time(seconds);
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d", static_cast<long long>(t.year), t.month,
                  t.day, t.hour, t.minute);
    return text;
}

}  // namespace vesk::ui

/*
 * Computes the rectangles of one view from a client size, a DPI and a LayoutInput, keeping nothing
 * between calls. compute_layout clamps the size, places the status bar and support button that the
 * views share, then lets the effective mode choose place_results, place_scanning or place_idle,
 * which leave the other views' fields zero. Positions are worked out in 64-bit integers and
 * narrowed by rect at the end, with max and min guards for windows too small to hold everything.
 * The remaining functions tell which buttons act, where a column header lies and how a tree row is
 * divided.
 */
#include "ui/layout.h"

#include <algorithm>
#include <limits>

#include "ui/app_state.h"
#include "ui/scale.h"

namespace vesk::ui {

namespace {

using i64 = std::int64_t;

constexpr i64 I32_MAX = std::numeric_limits<std::int32_t>::max();
constexpr i64 I32_MIN = std::numeric_limits<std::int32_t>::min();

// Saturates instead of wrapping, so a coordinate past the 32-bit range sticks to the edge and does
// not change sign.
std::int32_t sat32(i64 v) noexcept {
    return static_cast<std::int32_t>(std::clamp(v, I32_MIN, I32_MAX));
}

Rect rect(i64 left, i64 top, i64 right, i64 bottom) noexcept {
    return {sat32(left), sat32(top), sat32(right), sat32(bottom)};
}

// Unlike std::clamp, safe when the bounds cross (the lower one wins).
i64 clamp_to(i64 v, i64 lo, i64 hi) noexcept {
    return std::max(lo, std::min(v, hi));
}

// Rounds towards zero, so half(-5) is -2; callers that centre content clamp the result or accept a
// negative left edge.
i64 half(i64 v) noexcept {
    return v / 2;
}

// Every coordinate is computed in 64 bits from 32-bit scaled values, so no sum below can overflow.
struct Geometry {
    std::uint32_t dpi;
    // The client size, already clamped by compute_layout to 1..I32_MAX.
    i64 w, h;
    i64 s(double v) const noexcept { return scale(v, dpi); }
};

void place_results(const Geometry& g, i64 status_top, bool with_changes, const PaneSizes& panes,
                   Layout& out) {
    const i64 w = g.w;
    out.header = rect(0, 0, w, g.s(50));

    const i64 button_top = half(g.s(50) - g.s(32));
    const i64 button_bottom = button_top + g.s(32);
    // The first button starts after the space kept at the header's left: at 96 DPI, 16 + 14 + 24 +
    // 56 = 110. Each add_button call then advances x past the button and a gap of 6, so the call
    // order is the order on screen.
    i64 x = g.s(8) * 2 + g.s(14) + g.s(24) + g.s(56);
    auto add_button = [&](ButtonId id, double width) {
        const i64 right = x + g.s(width);
        out.header_buttons.push_back({rect(x, button_top, right, button_bottom), id});
        x = right + g.s(6);
    };
    add_button(ButtonId::ScanFolder, 124);
    add_button(ButtonId::Rescan, 94);
    add_button(ButtonId::Stop, 78);
    // x already includes the gap of 6 after Stop, so it is taken back to leave 9 on each side of
    // the line. At 96 DPI Stop ends at 418, the separator covers 427 to 428 and Reveal starts at
    // 437.
    const i64 sep_left = x + g.s(9) - g.s(6);
    // At least one pixel wide, even if scaling rounds the width to zero.
    const i64 sep_right = sep_left + std::max<i64>(g.s(1), 1);
    out.header_separator = rect(sep_left, g.s(10), sep_right, g.s(50) - g.s(10));
    x = sep_right + g.s(9);
    add_button(ButtonId::Reveal, 92);
    add_button(ButtonId::Recycle, 102);

    const i64 m = g.s(12);
    // The width between the two outer margins, never negative: a client 1000 wide at 96 DPI gives
    // 976.
    const i64 iw = std::max<i64>(std::max(w - m, m) - m, 0);
    const i64 pt = g.s(50) + g.s(8);
    const i64 ph = std::max(pt, status_top - g.s(10)) - pt;
    const i64 pb = pt + ph;

    // A tree_width of 0 means the pane was not dragged and takes 24% of the width within 230 to
    // 320, so 976 gives 234. A dragged width leaves MIN_RIGHT_WIDTH for the right side, but when
    // both minimums cannot fit the tree's wins. The outer min then keeps the card within iw.
    const i64 tw = std::min<i64>(
        panes.tree_width > 0
            ? clamp_to(g.s(panes.tree_width), g.s(MIN_TREE_WIDTH), iw - m - g.s(MIN_RIGHT_WIDTH))
            : clamp_to(round_saturated(static_cast<double>(iw) * 0.24), g.s(230), g.s(320)),
        iw);
    out.tree_card = rect(m, pt, m + tw, pb);
    const i64 tree_left = m;
    const i64 tree_right = m + tw;
    const i64 rows_top = pt + g.s(32) + 1;
    out.tree_rows = rect(tree_left + 1, rows_top, std::max(tree_left + 2, tree_right - 1),
                         std::max(rows_top, pb - 1 - g.s(4)));

    // The right-hand cards start one margin after the tree card. With iw 976 and tw 234 they run
    // from 258 to 988, which is the client width less its margin.
    const i64 rl = m + tree_right;
    const i64 rr = rl + std::max<i64>(iw - m - tw, 0);
    const i64 inner_right = std::max(rl + 1, rr - 1);

    // The height the list and treemap share once the gap between them is taken out; lh goes to the
    // list and ah - lh to the treemap.
    const i64 ah = std::max<i64>(ph - m, 0);
    const i64 e = std::min<i64>(g.s(140), ah);
    // Follows the same rule as the tree width: 0 means not dragged, and the list's minimum wins
    // over the treemap's. By default an ah of 592 gives the list 332 and the treemap 260.
    const i64 lh =
        panes.list_height > 0
            ? std::min(clamp_to(g.s(panes.list_height), std::min<i64>(g.s(MIN_LIST_HEIGHT), ah),
                                ah - g.s(MIN_TREEMAP_HEIGHT)),
                       ah)
            : clamp_to(round_saturated(static_cast<double>(ah) * 0.56), e, std::max(e, ah - g.s(120)));
    const i64 list_bottom = pt + lh;
    out.list_card = rect(rl, pt, rr, list_bottom);
    const i64 treemap_top = list_bottom + m;
    const i64 treemap_bottom = treemap_top + (ah - lh);
    out.treemap_card = rect(rl, treemap_top, rr, treemap_bottom);

    const i64 header_bottom = pt + g.s(32) + 1;
    out.list_header = rect(rl + 1, pt + 1, inner_right, header_bottom);
    out.list_rows = rect(rl + 1, header_bottom, inner_right, std::max(header_bottom, list_bottom - 1));

    const i64 nl = rl + 1 + g.s(10);
    const i64 ce = std::max(nl, inner_right - g.s(16));
    const i64 span = std::max<i64>(ce - nl, 0);
    // The Change column, when shown, sits right after Size.
    i64 size_w = g.s(panes.size_width), change_w = with_changes ? g.s(panes.change_width) : 0,
        percent_w = g.s(panes.percent_width), items_w = g.s(panes.items_width);
    i64 fixed = size_w + change_w + percent_w + items_w;
    // Capped at half the span so that the name's minimum cannot take the whole row in a narrow
    // pane.
    const i64 name_min = std::min<i64>(g.s(96), span / 2);
    if (span < fixed + name_min) {
        // The other columns shrink by one factor to leave name_min free: with span 400 and fixed
        // 400, k is (400 - 96) / 400 = 0.76. fixed cannot be zero here, because name_min is at
        // most half of span and the condition would then be false.
        const double k = std::min(
            static_cast<double>(std::max<i64>(span - name_min, 0)) / static_cast<double>(fixed), 1.0);
        size_w = round_saturated(static_cast<double>(size_w) * k);
        change_w = with_changes ? round_saturated(static_cast<double>(change_w) * k) : 0;
        percent_w = round_saturated(static_cast<double>(percent_w) * k);
        items_w = round_saturated(static_cast<double>(items_w) * k);
        // Summed again from the rounded widths, so that the name column gets exactly what they
        // leave.
        fixed = size_w + change_w + percent_w + items_w;
    }
    // The name takes whatever is left, which pushes the other columns to the right edge; when
    // nothing is left its width is zero. Without changes change_w is 0, so the percent column
    // follows size directly.
    const i64 name_right = span - fixed < 1 ? nl : nl + span - fixed;
    const i64 size_right = name_right + size_w;
    const i64 change_right = size_right + change_w;
    const i64 percent_right = change_right + percent_w;
    out.column_name = rect(nl, pt + 1, name_right, header_bottom);
    out.column_size = rect(name_right, pt + 1, size_right, header_bottom);
    if (with_changes) out.column_change = rect(size_right, pt + 1, change_right, header_bottom);
    out.column_percent = rect(change_right, pt + 1, percent_right, header_bottom);
    // Ends at ce rather than at percent_right + items_w, so any rounding excess is taken from this
    // column. The max keeps its right edge from falling before its left.
    out.column_items = rect(percent_right, pt + 1, std::max(percent_right, ce), header_bottom);

    const i64 th_bottom = treemap_top + g.s(28) + 1;
    out.treemap_header = rect(rl + 1, treemap_top + 1, inner_right, th_bottom);
    out.treemap_area = rect(nl, th_bottom, std::max(nl, inner_right - g.s(10)),
                            std::max(th_bottom, treemap_bottom - g.s(10) - 1));
}

// A rectangle of `width` centred on cx.
Rect centred(i64 cx, i64 width, i64 top, i64 height) noexcept {
    const i64 left = cx - half(width);
    return rect(left, top, left + width, top + height);
}

void place_scanning(const Geometry& g, i64 status_top, Layout& out) {
    const i64 w = g.w;
    const i64 cx = w / 2;
    // Must add up the same heights and gaps as the steps of y below, or the block is no longer
    // centred above the status bar. At 96 DPI it is 272, so a status_top of 672 puts the icon at
    // 200.
    const i64 total = g.s(60) + g.s(16) + g.s(28) + g.s(2) + g.s(20) + g.s(16) + g.s(26) + g.s(2) + g.s(18) +
                      g.s(18) + g.s(6) + g.s(22) + g.s(38);
    i64 y = std::max<i64>(half(status_top - total), 0);

    out.scan_icon = centred(cx, g.s(60), y, g.s(60));
    y += g.s(60) + g.s(16);
    out.scan_title = rect(g.s(24), y, std::max(g.s(24), w - g.s(24)), y + g.s(28));
    y += g.s(28) + g.s(2);
    const i64 b = std::max(g.s(120), w - g.s(48));
    out.scan_path = centred(cx, std::min(g.s(620), b), y, g.s(20));
    y += g.s(20) + g.s(16);
    out.scan_counts = centred(cx, std::min(g.s(480), b), y, g.s(26));
    y += g.s(26) + g.s(2);
    out.scan_detail = centred(cx, std::min(g.s(380), b), y, g.s(18));
    y += g.s(18) + g.s(18);
    out.scan_progress = centred(cx, std::min(g.s(380), std::max(g.s(120), w - g.s(80))), y, g.s(6));
    y += g.s(6) + g.s(22);
    out.scan_stop = centred(cx, g.s(108), y, g.s(38));
}

void place_idle(const Geometry& g, const LayoutInput& input, i64 status_top, Layout& out) {
    const i64 w = g.w;
    const i64 cx = w / 2;
    const i64 fb = status_top - g.s(14);
    out.welcome_footer = rect(g.s(16), fb - g.s(16), std::max(g.s(16), w - g.s(16)), fb);
    // The height the centred block may use: what lies above the footer, less a gap of 10. A taller
    // block starts at y 0.
    const i64 limit = std::max<i64>(fb - g.s(16) - g.s(10), 0);

    struct Planned {
        ButtonId id;
        i64 width;
    };
    std::vector<Planned> buttons = {{ButtonId::ScanFolder, g.s(188)}, {ButtonId::HomeFolder, g.s(154)}};
    if (input.has_drive_label) buttons.push_back({ButtonId::LocalDisk, g.s(176)});
    const i64 n = static_cast<i64>(buttons.size());
    const i64 gap = g.s(10);
    const i64 button_h = g.s(42);
    i64 row_width = gap * (n - 1);
    i64 widest = 0;
    for (const auto& b : buttons) {
        row_width += b.width;
        widest = std::max(widest, b.width);
    }
    // One row needs 56 units of width beyond the buttons. At 96 DPI three buttons take 188 + 154 +
    // 176 + 20 = 538, so they stack in a client narrower than 594, and their height grows from 42
    // to 146.
    const bool one_row = w - g.s(56) >= row_width;
    const i64 buttons_h = one_row ? button_h : n * button_h + (n - 1) * gap;

    // Has to match the steps of y below, including the optional notice, for the block to stay
    // centred. With two buttons in a row and no notice it is 292 at 96 DPI.
    i64 total = g.s(76) + g.s(18) + g.s(46) + g.s(24) + g.s(8) + g.s(20);
    if (input.has_notice) total += g.s(16) + g.s(30);
    total += g.s(26) + buttons_h + g.s(14) + g.s(18);
    i64 y = std::max<i64>(half(limit - total), 0);

    const i64 text_left = g.s(24);
    const i64 text_right = std::max(g.s(24), w - g.s(24));
    out.welcome_icon = centred(cx, g.s(76), y, g.s(76));
    y += g.s(76) + g.s(18);
    out.welcome_title = rect(text_left, y, text_right, y + g.s(46));
    y += g.s(46);
    out.welcome_subtitle = rect(text_left, y, text_right, y + g.s(24));
    y += g.s(24) + g.s(8);
    out.welcome_tagline = rect(text_left, y, text_right, y + g.s(20));
    y += g.s(20);
    if (input.has_notice) {
        y += g.s(16);
        const i64 notice_w = std::max(g.s(160), std::min(g.s(520), std::max(g.s(160), w - g.s(40))));
        out.welcome_notice = centred(cx, notice_w, y, g.s(30));
        y += g.s(30);
    }
    y += g.s(26);

    if (one_row) {
        i64 x = cx - half(row_width);
        for (const auto& b : buttons) {
            out.welcome_buttons.push_back({rect(x, y, x + b.width, y + button_h), b.id});
            x += b.width + gap;
        }
    } else {
        // The column is as wide as the widest button unless the window is narrower; buttons wider
        // than the column are cut to it and narrower ones are centred in it.
        const i64 column_w = std::min(widest, std::max(g.s(80), w - g.s(32)));
        const i64 column_left = cx - half(column_w);
        i64 top = y;
        for (const auto& b : buttons) {
            const i64 bw = std::min(b.width, column_w);
            const i64 left = column_left + half(column_w - bw);
            out.welcome_buttons.push_back({rect(left, top, left + bw, top + button_h), b.id});
            top += button_h + gap;
        }
    }
    y += buttons_h + g.s(14);
    out.welcome_hint = rect(text_left, y, text_right, y + g.s(18));
}

// Results without a tree have nothing to show, so they fall back to Idle.
ViewMode effective(const LayoutInput& input) noexcept {
    return input.mode == ViewMode::Results && !input.has_tree ? ViewMode::Idle : input.mode;
}

}  // namespace

LayoutInput layout_input(const AppState& state) noexcept {
    return {state.mode,
            state.tree.has_value(),
            state.notice.has_value(),
            state.system_drive_label.has_value(),
            state.dpi,
            state.history.has_value(),
            state.panes,
            welcome_entry_counts(state)};
}

Layout compute_layout(const LayoutInput& input, std::int64_t width, std::int64_t height) {
    Layout out;
    const Geometry g{input.dpi, std::clamp<i64>(width, 1, I32_MAX), std::clamp<i64>(height, 1, I32_MAX)};
    out.width = sat32(g.w);
    out.height = sat32(g.h);
    out.dpi = effective_dpi(input.dpi);
    out.mode = effective(input);

    const i64 status_top = std::max<i64>(g.h - g.s(28), 0);
    out.status = rect(0, status_top, g.w, g.h);
    // The support button ends 12 units before the right edge, but its left never goes below 12, so
    // in a very narrow client it runs past the edge.
    const i64 support_left = std::max(g.w - g.s(32) - g.s(12), g.s(12));
    out.support = rect(support_left, g.s(9), support_left + g.s(32), g.s(9) + g.s(32));

    switch (out.mode) {
        case ViewMode::Results:
            place_results(g, status_top, input.has_changes, input.panes, out);
            break;
        case ViewMode::Scanning:
            place_scanning(g, status_top, out);
            break;
        case ViewMode::Idle:
            place_idle(g, input, status_top, out);
            // Runs after place_idle, so it receives a layout that already holds the rest of the
            // idle view.
            place_welcome_entries(out, input.welcome_entries);
            break;
    }
    return out;
}

Layout compute_layout(const AppState& state, std::int64_t width, std::int64_t height) {
    return compute_layout(layout_input(state), width, height);
}

bool button_enabled(const AppState& state, ButtonId id) noexcept {
    const ViewMode mode = effective_mode(state);
    switch (id) {
        case ButtonId::ScanFolder:
        case ButtonId::Support:
            return true;
        case ButtonId::Rescan:
            // Needs a root to scan again and no job already running.
            return mode == ViewMode::Results && state.scanned_root.has_value() && !state.scan_job;
        case ButtonId::Stop:
            // During a rescan the old results stay on screen, so the job and not the mode decides.
            // In a first scan, a stop already requested disables the button.
            if (mode == ViewMode::Results) return state.scan_job.has_value();  // a rescan runs
            return mode == ViewMode::Scanning && !state.stop_requested;
        case ButtonId::Reveal:
            return mode == ViewMode::Results;
        case ButtonId::Recycle:
            // A type is no item on disk, and the tree is read-only while it is scanned again.
            return mode == ViewMode::Results && state.list_selection.has_value() &&
                   state.views.current != ResultsView::Types && !state.scan_job;
        case ButtonId::HomeFolder:
        case ButtonId::LocalDisk:
            return mode == ViewMode::Idle;
    }
    return false;
}

// Returns a reference into layout, so the layout must outlive it; do not pass a temporary and keep
// the result.
const Rect& column_rect(const Layout& layout, ListColumn column) noexcept {
    switch (column) {
        case ListColumn::Name:
            return layout.column_name;
        case ListColumn::Size:
            return layout.column_size;
        case ListColumn::PercentOfParent:
            return layout.column_percent;
        case ListColumn::Change:
            return layout.column_change;
        case ListColumn::Items:
            break;
    }
    return layout.column_items;
}

TreeRowGeometry tree_row_geometry(std::uint32_t dpi, const Rect& rows, std::uint64_t depth) noexcept {
    const std::int64_t step = scale(14, dpi);
    const std::int64_t expander = scale(15, dpi), icon = scale(16, dpi), gap = scale(6, dpi);
    const std::int64_t size_right = std::int64_t{rows.right} - scale(10, dpi);
    const std::int64_t size_width = scale(60, dpi);
    // What a row needs besides its indent: the margin, the expander, the icon, the least name and the size.
    const std::int64_t fixed = scale(8, dpi) + expander + icon + gap + scale(TREE_NAME_MIN_WIDTH, dpi) + gap +
                               size_width + scale(10, dpi);
    // The width left for indenting once the fixed parts are placed. At 96 DPI fixed is 169, so
    // rows 232 wide leave 63, which holds 4 steps of 14.
    const std::int64_t room = std::max<std::int64_t>(0, std::int64_t{rows.right} - rows.left - fixed);
    const std::uint64_t deepest = step > 0 ? static_cast<std::uint64_t>(room / step) : 0;
    // The depth is capped before it is cast and multiplied, so a huge one cannot overflow. In that
    // pane depth 10 is drawn with the indent of depth 4, 56.
    const std::int64_t indent = static_cast<std::int64_t>(std::min(depth, deepest)) * step;
    const std::int64_t left = std::int64_t{rows.left} + scale(8, dpi) + indent;
    TreeRowGeometry g{left, left + expander, left + scale(6, dpi)};
    g.name_left = g.expander_right + icon + gap;
    g.size_right = size_right;
    // In a pane too narrow for both, the name keeps the row and the size gives way: nothing is drawn
    // over the icon.
    g.size_left = size_right - size_width - gap >= g.name_left ? size_right - size_width : size_right;
    return g;
}

// Never zero, even when a low DPI would round it down, so dividing by a row height is always
// defined.
std::int32_t tree_row_height(std::uint32_t dpi) noexcept {
    return std::max(scale(27, dpi), 1);
}
std::int32_t list_row_height(std::uint32_t dpi) noexcept {
    return std::max(scale(28, dpi), 1);
}

}  // namespace vesk::ui

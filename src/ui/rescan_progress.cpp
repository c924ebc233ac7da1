/*
 * Words the progress of a running scan and finds room for it in the toolbar. The texts are put
 * together from counts the caller passes in, and the place is worked out from the two finished
 * layouts alone, so nothing here keeps state.
 */
#include "ui/rescan_progress.h"

#include <algorithm>

#include "core/format.h"
#include "ui/scale.h"

namespace vesk::ui {
namespace {

constexpr char SEP[] = " \u00B7 ";

}  // namespace

std::string rescan_progress_text(std::uint64_t files, std::uint64_t folders, std::uint64_t bytes,
                                 std::uint64_t elapsed_ms) {
    // The time first: where the toolbar is short, the ellipsis takes the bytes.
    return "Rescanning\u2026 " + format_elapsed(elapsed_ms) + SEP + scanning_counts_text(files, folders) +
           SEP + format_size(bytes);
}

std::string scan_detail_text(std::uint64_t bytes, std::uint64_t elapsed_ms) {
    return scanned_volume_text(bytes) + SEP + format_elapsed(elapsed_ms);
}

RescanProgressPlace rescan_progress_place(const Layout& layout, const ViewsLayout& views) noexcept {
    if (layout.mode != ViewMode::Results || layout.header_buttons.empty()) return {};
    const std::uint32_t dpi = layout.dpi;
    // The toolbar's own row: what of the views lies on it (they may sit in the treemap's heading).
    const auto in_toolbar = [&](const Rect& r) {
        // Rectangles that only touch the header's edge do not overlap it and take no room from the
        // progress.
        return !r.empty() && r.top < layout.header.bottom && r.bottom > layout.header.top;
    };
    std::int64_t left = layout.header_buttons.back().rect.right;
    for (const ButtonRect& b : layout.header_buttons) left = std::max<std::int64_t>(left, b.rect.right);
    for (const Rect& tab : views.tabs)
        if (in_toolbar(tab)) left = std::max<std::int64_t>(left, tab.right);
    if (in_toolbar(views.all_types)) left = std::max<std::int64_t>(left, views.all_types.right);
    left += scale(16, dpi);
    std::int64_t right = std::int64_t{layout.support.left} - scale(12, dpi);
    if (in_toolbar(views.filter))
        right = std::min<std::int64_t>(right, std::int64_t{views.filter.left} - scale(12, dpi));
    const std::int64_t bar_w = scale(48, dpi);
    const std::int64_t gap = scale(8, dpi);
    // Too narrow for the bar, the gap and a minimum of text: unscaled, 48 + 8 + 60 = 116 pixels.
    // `right` may lie left of `left`; the signed difference is then negative and ends here too.
    if (right - left < bar_w + gap + scale(60, dpi)) return {};
    const std::int64_t mid = layout.header.top + layout.header.height() / 2;
    const std::int64_t bar_h = scale(6, dpi);
    const auto i32 = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
    // The bottom is the top plus the full height, so halving an odd height loses no pixel: a
    // height of 9 runs from mid - 4 to mid + 5.
    return {Rect{i32(left), i32(mid - bar_h / 2), i32(left + bar_w), i32(mid - bar_h / 2 + bar_h)},
            Rect{i32(left + bar_w + gap), layout.header.top, i32(right), layout.header.bottom}};
}

}  // namespace vesk::ui

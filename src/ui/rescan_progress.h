#pragma once
// What the window shows of a running scan besides the progress screen: the toolbar's progress while
// the results stay on screen during a rescan, and the lines of the progress screen that move.

#include <cstdint>
#include <string>

#include "core/geometry.h"
#include "ui/layout.h"
#include "ui/results_views.h"

namespace vesk::ui {

// "Rescanning… 1.2 s · 12 files · 3 folders · 3.40 MB".
std::string rescan_progress_text(std::uint64_t files, std::uint64_t folders, std::uint64_t bytes,
                                 std::uint64_t elapsed_ms);
// The progress screen's line under the counts: "3.40 MB scanned · 1.2 s".
std::string scan_detail_text(std::uint64_t bytes, std::uint64_t elapsed_ms);

// Where the toolbar shows a rescan's progress: a short activity bar, then the text, in the band
// between the last toolbar button (or the views' tabs, when they are in the toolbar) and the filter
// box or the support button. Empty outside Results or when the window is too narrow for it.
struct RescanProgressPlace {
    Rect bar;
    Rect text;
};
RescanProgressPlace rescan_progress_place(const Layout& layout, const ViewsLayout& views) noexcept;

}  // namespace vesk::ui

#pragma once
// Window states to paint whole frames from: a small scanned tree with its tree and list rows, as the window
// would hold them after a scan, plus the scanning and welcome screens.

#include <cstdint>
#include <string>

#include "platform_win/paint/fonts.h"
#include "ui/app_state.h"
#include "ui/layout.h"
#include "ui/paint_model.h"

namespace vesk::testing {

using paint::Fonts;
using ui::AppState;
using ui::PaintModel;

// A finished scan of a folder "Fixture" with eight sub-folders, "Projects" expanded, and its files; the
// list shows the root sorted by size, descending, its second row selected.
AppState results_state(bool dark, std::uint32_t dpi = 96);
// The same results compared with a previous scan "since 12 Jul 2026 14:05": Videos, Photos and vesk
// grew, Downloads shrank, Games is new; the list shows the Change column.
AppState changes_state(bool dark, std::uint32_t dpi = 96);
// The same results showing the largest files (`files`) or the space by type, with what a scan keeps of
// its files: videos, disk images and archives across the folders; the second file or the largest type
// selected.
AppState files_state(bool dark, std::uint32_t dpi = 96);
AppState types_state(bool dark, std::uint32_t dpi = 96);
// The progress screen of a scan of "C:\\Users\\demo\\Fixture" with fixed counters and no thread behind it;
// `stopping`: its Stop has been pressed.
AppState scanning_state(bool dark, std::uint32_t dpi = 96, bool stopping = false);
// The welcome screen, with or without the notice of a cancelled scan.
AppState idle_state(bool dark, std::uint32_t dpi = 96, bool with_notice = false);

// The snapshot the window would paint a width × height frame from, with the status line of the view,
// `elapsed_ms` into the scan when scanning.
PaintModel fixture_model(const AppState& state, const Fonts* fonts, std::int32_t width, std::int32_t height,
                         std::uint64_t elapsed_ms = 0);

}  // namespace vesk::testing

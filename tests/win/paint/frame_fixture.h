#pragma once
// Window states to paint whole frames from: a small scanned tree with its tree and list rows, as the window
// would hold them after a scan, plus the scanning and welcome screens.

#include <cstdint>
#include <string>

#include "ui/app_state.h"
#include "ui/layout.h"
#include "ui/paint_model.h"

namespace vesk::testing {

// A finished scan of a folder "Fixture" with eight sub-folders, "Projects" expanded, and its files; the
// list shows the root sorted by size, descending, its second row selected.
AppState results_state(bool dark, std::uint32_t dpi = 96);
// The progress screen (no scan thread runs; the counters are filled in by scanning_model).
AppState scanning_state(bool dark, std::uint32_t dpi = 96);
// The welcome screen, with or without the notice of a cancelled scan.
AppState idle_state(bool dark, std::uint32_t dpi = 96, bool with_notice = false);

// The snapshot the window would paint from, with the status line of the view.
PaintModel fixture_model(const AppState& state, const Fonts* fonts, std::int32_t width, std::int32_t height);
// The scanning snapshot with live counters, a path and the elapsed time.
PaintModel scanning_model(const AppState& state, const Fonts* fonts, std::int32_t width, std::int32_t height,
                          std::uint64_t elapsed_ms, bool stopping);

}  // namespace vesk::testing

#pragma once
// The thin scrollbar drawn beside the rows of both panes: wider under the pointer, darker while its
// thumb is held.

#include <windows.h>

#include <cstdint>

#include "core/geometry.h"
#include "ui/layout.h"
#include "ui/paint_model.h"
#include "ui/scrollbars.h"
#include "ui/theme.h"

namespace vesk::paint {

using ui::Color;

// Nothing when the track is empty or the whole content is in view.
void draw_scrollbar(HDC dc, const Rect& track, std::int64_t content, std::int64_t view, std::int64_t scroll,
                    Color track_color, Color thumb_color, std::uint32_t dpi) noexcept;

// The scrollbar of a pane whose rows overflow, in the look the pointer gives it.
void paint_pane_scrollbar(HDC dc, const ui::PaintModel& model, const ui::Layout& layout, ui::ScrollPane pane,
                          const ui::VisibleRows& shown) noexcept;

}  // namespace vesk::paint

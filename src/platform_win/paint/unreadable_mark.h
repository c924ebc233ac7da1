#pragma once
// The marks of the keyboard and of unreadable folders drawn over the panes.

#include <windows.h>

#include <cstdint>

#include "ui/layout.h"
#include "ui/paint_model.h"
#include "ui/theme.h"

namespace vesk::paint {

// A round warning badge with an exclamation mark on the lower right of a folder icon of side `s` at
// (x, y): the folder could not be read.
void draw_unreadable_mark(HDC dc, std::int32_t x, std::int32_t y, std::int32_t s,
                          const ui::Theme& theme) noexcept;

// The ring around the card whose pane has the keyboard (the tree's or the list's), while the window
// has the keyboard focus.
void paint_focus_ring(HDC dc, const ui::PaintModel& model, const ui::Layout& layout) noexcept;

}  // namespace vesk::paint

#pragma once
// One complete frame of the window, painted from the snapshot of the state into the rectangles of the
// layout. Every pixel of the client area is covered, so the caller needs no background of its own.

#include <windows.h>

#include "ui/layout.h"
#include "ui/paint_model.h"

namespace vesk::paint {

using ui::Layout;
using ui::PaintModel;

void paint_frame(HDC dc, const PaintModel& model, const Layout& layout) noexcept;

}  // namespace vesk::paint

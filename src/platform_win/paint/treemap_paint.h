#pragma once
// The treemap card: one flat rounded tile per item of the folder in view, largest first. The tiles are
// the paint model's cells, the very cells the hit test reads, so a tile is clicked where it is drawn.

#include <windows.h>

#include "ui/layout.h"
#include "ui/paint_model.h"

namespace vesk::paint {

using ui::Layout;
using ui::PaintModel;

void paint_treemap(HDC dc, const PaintModel& model, const Layout& layout) noexcept;

}  // namespace vesk::paint

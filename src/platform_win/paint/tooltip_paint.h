#pragma once
// The tooltip beside the pointer, painted last over the frame.

#include <windows.h>

#include "ui/paint_model.h"

namespace vesk::paint {

void paint_tooltip(HDC dc, const ui::PaintModel& model) noexcept;

}  // namespace vesk::paint

#pragma once
// The folder tree card and the folder list card of the Results view: scrolling row lists.

#include <windows.h>

#include "ui/layout.h"
#include "ui/paint_model.h"

namespace vesk::paint {

using ui::Layout;
using ui::PaintModel;

void paint_tree_pane(HDC dc, const PaintModel& model, const Layout& layout) noexcept;
void paint_list_pane(HDC dc, const PaintModel& model, const Layout& layout) noexcept;

}  // namespace vesk::paint

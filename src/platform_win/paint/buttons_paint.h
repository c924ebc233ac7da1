#pragma once
// A command button: rounded fill, outline, its glyph and label.

#include <windows.h>

#include <string_view>

#include "core/geometry.h"
#include "ui/buttons.h"
#include "ui/paint_model.h"

namespace vesk::paint {

using ui::ButtonId;
using ui::PaintModel;

// A disabled button is never drawn hovered. Nothing for an empty rectangle.
void draw_button(HDC dc, const PaintModel& model, ButtonId id, std::string_view label, const Rect& rect,
                 bool enabled, bool hovered, bool primary) noexcept;

}  // namespace vesk::paint

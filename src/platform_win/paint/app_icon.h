#pragma once
// The application icon: a blue gradient rounded square with four tiles. Its colours are fixed, the same in
// both palettes; the program's ICO file holds this drawing at its seven sizes.

#include <windows.h>

#include "core/geometry.h"

namespace vesk::paint {

// Draws the icon as the largest square centred in the rectangle; nothing for an empty rectangle.
void draw_app_icon(HDC dc, const Rect& rect) noexcept;

}  // namespace vesk::paint

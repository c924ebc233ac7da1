#pragma once
// The folder and file icons of the tree and list rows and the button glyphs, drawn at paint time so they
// are sharp at every DPI and follow the palette.

#include <windows.h>

#include <cstdint>
#include <span>

#include "platform_win/paint_rules/icon_shapes.h"
#include "ui/buttons.h"
#include "ui/theme.h"

namespace vesk::paint {

using ui::Theme;

void draw_icon_shapes(HDC dc, std::span<const IconShape> shapes) noexcept;

// An icon of s × s pixels with its top-left corner at (x, y).
void draw_folder_icon(HDC dc, std::int32_t x, std::int32_t y, std::int32_t s, Color body, Color tab) noexcept;
void draw_folder_icon(HDC dc, std::int32_t x, std::int32_t y, std::int32_t s, const Theme& theme) noexcept;
void draw_file_icon(HDC dc, std::int32_t x, std::int32_t y, std::int32_t s, Color fill,
                    Color outline) noexcept;
void draw_file_icon(HDC dc, std::int32_t x, std::int32_t y, std::int32_t s, const Theme& theme) noexcept;

// The glyph of a command button in the button's content colour.
void draw_glyph(HDC dc, ButtonId id, std::int32_t x, std::int32_t y, std::int32_t s, Color color) noexcept;

}  // namespace vesk::paint

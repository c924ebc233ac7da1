#pragma once
// Colour arithmetic on 0x00RRGGBB values. Free of Windows headers so it is usable and testable anywhere.

#include <cstdint>

#include "ui/theme.h"

namespace vesk::paint {

using ui::Color;

// The GDI COLORREF (0x00BBGGRR) of a palette colour.
constexpr std::uint32_t to_colorref(Color c) noexcept {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Each of red, green and blue moved the fraction t from a towards b, t limited to at most 1 (so t above 1
// gives b); bytes round half away from zero and clamp to 0..255. The top byte of the result is 0.
Color blend(Color a, Color b, double t) noexcept;

}  // namespace vesk::paint

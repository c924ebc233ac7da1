#pragma once
// The seven fonts of the window as data: their design sizes and weights, and the pixel height each gets
// at a DPI. The Windows side creates the font handles from this.

#include <array>
#include <cstdint>
#include <string_view>

namespace vesk {

struct FontSpec {
    std::string_view role;
    double size;          // character height in pixels at 96 DPI
    std::int32_t weight;  // 400 normal, 600 semibold, 700 bold
};

inline constexpr std::wstring_view FONT_FACE = L"Segoe UI";
inline constexpr std::size_t FONT_COUNT = 7;

// In the order of the font set: body, body_strong, small, heading, title, hero, subtitle.
inline constexpr std::array<FontSpec, FONT_COUNT> FONT_SPECS = {{
    {"body", 13, 400},
    {"body_strong", 13, 600},
    {"small", 12, 400},
    {"heading", 11.5, 600},
    {"title", 16, 600},
    {"hero", 34, 700},
    {"subtitle", 16, 400},
}};

// The negative height handed to font creation (a character height, not a cell height): −max(scale(size), 1).
std::int32_t font_height(double size, std::uint32_t dpi) noexcept;

}  // namespace vesk

#pragma once
// The seven fonts of the window as data: their design sizes and weights, and the pixel height each gets
// at a DPI. The Windows side creates the font handles from this.

#include <array>
#include <cstdint>
#include <string_view>

namespace vesk::ui {

// What each font of the set is for; the set has one font per role.
enum class FontRole : std::uint8_t {
    Body,
    BodyStrong,
    Small,
    Heading,
    Title,
    Hero,
    Subtitle,
};

struct FontSpec {
    FontRole role;
    std::string_view name;
    double size;          // character height in pixels at 96 DPI
    std::int32_t weight;  // 400 normal, 600 semibold, 700 bold
};

inline constexpr std::wstring_view FONT_FACE = L"Segoe UI";
inline constexpr std::size_t FONT_COUNT = 7;

// Indexed by role: read it through font_spec.
inline constexpr std::array<FontSpec, FONT_COUNT> FONT_SPECS = {{
    {FontRole::Body, "body", 13, 400},
    {FontRole::BodyStrong, "body_strong", 13, 600},
    {FontRole::Small, "small", 12, 400},
    {FontRole::Heading, "heading", 11.5, 600},
    {FontRole::Title, "title", 16, 600},
    {FontRole::Hero, "hero", 34, 700},
    {FontRole::Subtitle, "subtitle", 16, 400},
}};

static_assert(
    [] {
        for (std::size_t i = 0; i < FONT_SPECS.size(); ++i)
            if (static_cast<std::size_t>(FONT_SPECS[i].role) != i) return false;
        return true;
    }(),
    "FONT_SPECS[i] must describe the role numbered i");

constexpr const FontSpec& font_spec(FontRole role) noexcept {
    return FONT_SPECS[static_cast<std::size_t>(role)];
}

// The negative height handed to font creation (a character height, not a cell height): −max(scale(size), 1).
std::int32_t font_height(double size, std::uint32_t dpi) noexcept;

}  // namespace vesk::ui

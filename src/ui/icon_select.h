#pragma once
// Picks the image of an ICO file that best fits a desired icon size.

#include <cstdint>
#include <optional>
#include <span>

namespace vesk::ui {

struct IcoImage {
    std::size_t offset = 0;  // of the image data in the file
    std::size_t size = 0;
    std::uint32_t pixels = 0;  // width and height
};

// The image closest to `desired`: score 2 × |pixels − desired|, plus 1 for an image smaller than desired,
// the first entry winning a tie (so of two equally far the larger is taken). Only square entries whose
// data lies inside the file qualify; nothing when none does.
std::optional<IcoImage> select_icon_image(std::span<const std::uint8_t> ico, std::uint32_t desired);

}  // namespace vesk::ui

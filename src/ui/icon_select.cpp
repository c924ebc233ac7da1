/*
 * Reads the directory of an ICO file and keeps the entry with the lowest score, without decoding
 * any image data.
 */
#include "ui/icon_select.h"

#include <cstdlib>

namespace vesk::ui {

std::optional<IcoImage> select_icon_image(std::span<const std::uint8_t> ico, std::uint32_t desired) {
    constexpr std::size_t ICO_HEADER_SIZE = 6, ICO_ENTRY_SIZE = 16;
    if (ico.size() < ICO_HEADER_SIZE) return std::nullopt;
    const auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(ico[at] | (ico[at + 1] << 8)); };
    const auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    const std::uint32_t count = u16(4);

    std::optional<IcoImage> best;
    std::uint64_t best_score = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t e = ICO_HEADER_SIZE + i * ICO_ENTRY_SIZE;
        // A directory cut short ends the search, but the best entry found so far still counts.
        if (e + ICO_ENTRY_SIZE > ico.size()) break;
        const std::uint32_t w = ico[e], h = ico[e + 1];
        if (w != h) continue;  // a height byte of 0 (256) needs a width byte of 0 too
        const std::uint64_t size = u32(e + 8), offset = u32(e + 12);
        // Both values are 64 bits wide, so the sum of two 32-bit fields cannot wrap past the size
        // check.
        if (size == 0 || offset + size > ico.size()) continue;
        const std::uint32_t pixels = w == 0 ? 256 : w;
        const std::uint64_t distance = pixels > desired ? pixels - desired : desired - pixels;
        // For a desired size of 24, 16 pixels score 2 * 8 + 1 = 17 and 32 pixels score 16, so 32
        // wins.
        const std::uint64_t score = 2 * distance + (pixels < desired ? 1 : 0);
        if (!best || score < best_score) {
            best = IcoImage{static_cast<std::size_t>(offset), static_cast<std::size_t>(size), pixels};
            best_score = score;
        }
    }
    return best;
}

}  // namespace vesk::ui

#include "platform_win/paint/scrollbar.h"

#include "platform_win/paint/paint_geometry.h"
#include "platform_win/paint/primitives.h"

namespace vesk::paint {

void draw_scrollbar(HDC dc, const Rect& track, std::int64_t content, std::int64_t view, std::int64_t scroll,
                    Color track_color, Color thumb_color, std::uint32_t dpi) noexcept {
    const std::optional<Rect> thumb = scrollbar_thumb(track, content, view, scroll, dpi);
    if (!thumb) return;
    const auto radius = static_cast<std::int32_t>(track.width() / 2);
    round_rect(dc, track, radius, solid_fill(track_color), NO_PEN);
    round_rect(dc, *thumb, radius, solid_fill(thumb_color), NO_PEN);
}

}  // namespace vesk::paint

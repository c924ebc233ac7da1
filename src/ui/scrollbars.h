#pragma once
// The scrollbars of the two row panes: where they are drawn, where the pointer takes hold of them,
// where the thumb sits, and the colours of its looks. Painting and input both read them from here, so
// the thumb is pressed where it is drawn.

#include <cstdint>
#include <optional>

#include "core/geometry.h"
#include "ui/layout.h"
#include "ui/scroll.h"
#include "ui/theme.h"

namespace vesk::ui {

enum class ScrollPane : std::uint8_t { Tree, List };

// The track as drawn, thin; `wide` while the pointer is on it or drags its thumb.
Rect scrollbar_track(const Layout& layout, ScrollPane pane, bool wide) noexcept;
// Where a press takes hold of the scrollbar: the track and a margin either side, as tall as the track.
Rect scrollbar_grip(const Layout& layout, ScrollPane pane) noexcept;

// The thumb in `track` for rows `content` pixels high seen through `view` pixels at `scroll`; nothing
// when the track is empty or everything is in view.
std::optional<Rect> scrollbar_thumb(const Rect& track, std::int64_t content, std::int64_t view,
                                    std::int64_t scroll, std::uint32_t dpi) noexcept;

// The scroll offset that puts the thumb `moved` pixels from where it was at `start_scroll`: the thumb
// follows the pointer, the rows move in proportion.
std::int32_t thumb_drag_scroll(const Rect& track, std::int64_t content, std::int64_t view,
                               std::int32_t start_scroll, std::int64_t moved, std::uint32_t dpi) noexcept;

// A page of the pane: the whole rows that fit its view, at least one row.
std::int32_t scroll_page(const VisibleRows& rows) noexcept;

struct ScrollbarLook {
    Color track;
    Color thumb;
};
ScrollbarLook scrollbar_look(const Theme& theme, bool hovered, bool pressed) noexcept;

}  // namespace vesk::ui

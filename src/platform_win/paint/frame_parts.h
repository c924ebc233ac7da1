#pragma once
// The pieces of a frame that paint_frame puts together, and what they share.

#include <windows.h>

#include <string_view>

#include "platform_win/paint/fonts.h"
#include "platform_win/paint/primitives.h"
#include "ui/layout.h"
#include "ui/paint_model.h"

namespace vesk::paint {

using ui::Layout;
using ui::PaintModel;

// The DrawTextW flags in use; every line is single and shows '&' as itself.
inline constexpr UINT TEXT_LEFT = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
inline constexpr UINT TEXT_LEFT_ELLIPSIS = TEXT_LEFT | DT_END_ELLIPSIS;
inline constexpr UINT TEXT_CENTRED = TEXT_LEFT | DT_CENTER;
inline constexpr UINT TEXT_RIGHT = TEXT_LEFT | DT_RIGHT;
inline constexpr UINT TEXT_RIGHT_ELLIPSIS = TEXT_RIGHT | DT_END_ELLIPSIS;
inline constexpr UINT TEXT_TOP_ELLIPSIS = DT_NOPREFIX | DT_SINGLELINE | DT_END_ELLIPSIS;

// One of the model's fonts, or null (GDI then keeps the DC's font) when the model has none.
inline HFONT font_of(const PaintModel& model, unique_font Fonts::*which) noexcept {
    return model.fonts ? (model.fonts->*which).get() : nullptr;
}

// The screen parts; each draws nothing for the empty rectangles of a view that does not use them.
void paint_welcome(HDC dc, const PaintModel& model, const Layout& layout);
void paint_welcome_entries(HDC dc, const PaintModel& model, const Layout& layout);
void paint_progress(HDC dc, const PaintModel& model, const Layout& layout);
void paint_toolbar(HDC dc, const PaintModel& model, const Layout& layout);
void paint_rescan_progress(HDC dc, const PaintModel& model, const Layout& layout);
void paint_support_button(HDC dc, const PaintModel& model, const Layout& layout);
void paint_status_line(HDC dc, const PaintModel& model, const Layout& layout);

// One header of the list's columns (of any view): its hover, its label, and the sort arrow when the
// list is sorted by it.
void paint_header_cell(HDC dc, const PaintModel& model, const Rect& cell, std::string_view label,
                       bool right_aligned, bool hovered, bool sorted, bool descending);

// The highlight behind the list's row `index` (of any view) when it is selected, or hovered in the
// list or through its treemap cell. Whether it is selected.
bool paint_list_row_highlight(HDC dc, const PaintModel& model, const Layout& layout, std::uint64_t index,
                              std::int64_t top, std::int64_t row_height);

}  // namespace vesk::paint

/*
 * Keeps both palettes as compile-time tables and hands out a copy of one. Designated initializers
 * must follow the order of Theme's fields, so a new field goes in the same place in both tables;
 * one left out would compile and become zero, which is black.
 */
#include "ui/theme.h"

namespace vesk::ui {

namespace {

// Red is the high byte: accent 0x0F6CBD is red 0x0F, green 0x6C, blue 0xBD, whereas a GDI COLORREF
// holds red in the low byte. In cell_colors the order of entries counts too, since cell_color
// wraps around: the cell at order 8 gets entry 0 again. Of the two label colours cell_detail is
// the darker, so it is the harder one to keep at 4.5:1 on a changed category colour.
constexpr Theme LIGHT{
    .background = 0xF3F3F3,
    .tree_card = 0xFAFAFA,
    .card = 0xFFFFFF,
    .border = 0xDCDCDC,
    .text = 0x1A1A1A,
    .text_secondary = 0x5E5E5E,
    .text_tertiary = 0x7A7A7A,
    .row_hover = 0xEBEBEB,
    .row_selected = 0xD6E9F8,
    .accent = 0x0F6CBD,
    .accent_hover = 0x1A7AD0,
    .accent_text = 0xFFFFFF,
    .notice_text = 0xB42318,
    .notice_fill = 0xFBE9E7,
    .button = 0xFFFFFF,
    .button_hover = 0xECECEC,
    .button_border = 0xCFCFCF,
    .button_disabled = 0xF6F6F6,
    .button_disabled_border = 0xE4E4E4,
    .button_disabled_text = 0xA2A2A2,
    .column_hover = 0xF0F0F0,
    .scroll_track = 0xEDEDED,
    .scroll_thumb = 0xC2C2C2,
    .folder_body = 0xE9A33A,
    .folder_tab = 0xCF8A22,
    .file_fill = 0xFFFFFF,
    .file_outline = 0xA9B0BA,
    .heart = 0xE02D4F,
    .support_hover = 0xE3E3E3,
    .progress_track = 0xE4E4E4,
    .cell_colors = {0x0A84FF, 0xE8770A, 0x2DA44E, 0xE5354F, 0x9B4DE0, 0x0E8FA8, 0x4F5BD5, 0xD63384},
    .cell_other = 0x9B9BA3,
    .cell_name = 0xFFFFFF,
    .cell_detail = 0xF5F5F5,
    .cell_selected_outline = 0xFFFFFF,
    // Video, audio, images, documents, archives, disk images, programs, code and text, other.
    .category_colors = {0xC2410C, 0x7E3AF2, 0x15803D, 0x1D4ED8, 0xA15C07, 0x0E7490, 0xBE123C, 0x4D7C0F,
                        0x5F6670},
    .dark = false,
};

// Hover shades get lighter here (button 0x2D2D2D to 0x383838) where LIGHT darkens them, and
// accent_text is nearly black because the accent is a pale blue. The category colours must stay in
// the same order as in LIGHT, as category_color indexes both tables by FileCategory.
constexpr Theme DARK{
    .background = 0x1F1F1F,
    .tree_card = 0x272727,
    .card = 0x2B2B2B,
    .border = 0x3A3A3A,
    .text = 0xF3F3F3,
    .text_secondary = 0xB0B0B0,
    .text_tertiary = 0x8A8A8A,
    .row_hover = 0x333333,
    .row_selected = 0x2D4A63,
    .accent = 0x4CC2FF,
    .accent_hover = 0x6FD0FF,
    .accent_text = 0x061B24,
    .notice_text = 0xFF99A4,
    .notice_fill = 0x3A2426,
    .button = 0x2D2D2D,
    .button_hover = 0x383838,
    .button_border = 0x444444,
    .button_disabled = 0x262626,
    .button_disabled_border = 0x303030,
    .button_disabled_text = 0x6B6B6B,
    .column_hover = 0x343434,
    .scroll_track = 0x222222,
    .scroll_thumb = 0x4E4E4E,
    .folder_body = 0xF2B450,
    .folder_tab = 0xD9972B,
    .file_fill = 0x3D434C,
    .file_outline = 0x8A93A0,
    .heart = 0xFF6B81,
    .support_hover = 0x363636,
    .progress_track = 0x333333,
    .cell_colors = {0x0A84FF, 0xF08A0C, 0x2FB653, 0xE5484D, 0xA85CE0, 0x0E9AB5, 0x5B67E0, 0xE0407A},
    .cell_other = 0x4A4A50,
    .cell_name = 0xFFFFFF,
    .cell_detail = 0xF2F2F2,
    .cell_selected_outline = 0xFFFFFF,
    .category_colors = {0xB8430F, 0x7C3AED, 0x177A3C, 0x2563EB, 0x96570A, 0x0F6F88, 0xC0284A, 0x4E7A12,
                        0x5A616B},
    .dark = true,
};

}  // namespace

Theme build_palette(bool dark) noexcept {
    return dark ? DARK : LIGHT;
}

}  // namespace vesk::ui

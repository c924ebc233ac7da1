#pragma once
// The list's context menu.

#include <windows.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace vesk::shell {

struct MenuItem {
    std::uint32_t id;
    std::string_view label;  // UTF-8
};

// A popup menu of `items` at the client point (x, y) of `window`, tracked until it closes. The chosen
// item's id; 0 when dismissed or when the menu cannot be shown.
std::uint32_t show_context_menu(HWND window, std::int32_t x, std::int32_t y, std::span<const MenuItem> items);

// Tracks a filled popup menu at the client point (x, y) of `window` until it closes, then destroys it.
// The chosen item's id; 0 when dismissed or when it cannot be shown.
std::uint32_t track_popup_menu(HWND window, std::int32_t x, std::int32_t y, HMENU menu);

}  // namespace vesk::shell

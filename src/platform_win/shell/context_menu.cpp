/*
 * Shows a popup menu at a client point and reports the chosen id. show_context_menu fills the
 * menu, then releases its handle to track_popup_menu, which owns it from its first line and so
 * destroys it on the early return too.
 */
#include "platform_win/shell/context_menu.h"

#include <string>

#include "core/unicode.h"
#include "platform_win/shell/com_ptr.h"

namespace vesk::shell {

std::uint32_t track_popup_menu(HWND window, std::int32_t x, std::int32_t y, HMENU menu) {
    unique_menu owned(menu);
    POINT point{x, y};
    if (!owned || !ClientToScreen(window, &point)) return 0;
    // Without the foreground the menu would not close when the user clicks elsewhere.
    (void)SetForegroundWindow(window);
    // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND, so an item
    // with id 0 can't be told from a dismissal.
    const BOOL chosen =
        TrackPopupMenu(owned.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0, window, nullptr);
    owned.reset();
    (void)PostMessageW(window, WM_NULL, 0, 0);
    return chosen > 0 ? static_cast<std::uint32_t>(chosen) : 0;
}

std::uint32_t show_context_menu(HWND window, std::int32_t x, std::int32_t y,
                                std::span<const MenuItem> items) {
    unique_menu menu(CreatePopupMenu());
    if (!menu) return 0;
    for (const MenuItem& item : items) {
        const std::wstring label = utf8_to_utf16<wchar_t>(item.label);
        if (!AppendMenuW(menu.get(), MF_STRING, item.id, label.c_str())) return 0;
    }
    return track_popup_menu(window, x, y, menu.release());
}

}  // namespace vesk::shell

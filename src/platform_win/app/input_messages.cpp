/*
 * Routes the main window's mouse, keyboard, focus and capture messages to the platform-free
 * handlers in ui, passing each the window's state and its host. Coordinates, wheel delta and
 * modifier keys are unpacked here, so those handlers get plain values. A returned number is the
 * message's final result, while an empty one means the message was not consumed and still needs an
 * answer elsewhere.
 */
#include "platform_win/app/input_messages.h"

#include "ui/input.h"
#include "ui/keyboard.h"

namespace vesk::app {

using ui::AppState;
using ui::mouse_point_from_lparam;
using ui::MousePoint;
using ui::on_key_down;
using ui::on_left_button_double_click;
using ui::on_left_button_down;
using ui::on_mouse_leave;
using ui::on_mouse_move;
using ui::on_mouse_wheel;
using ui::on_right_button_up;
using ui::on_set_cursor;
using ui::wheel_delta_from_wparam;

std::optional<LRESULT> handle_input_message(MainWindow& w, UINT message, WPARAM wparam, LPARAM lparam) {
    AppState& s = w.state;
    // Unpacked for every message, but it is a real point only for those whose lparam holds a
    // position, so the other cases must not use it.
    const MousePoint p = mouse_point_from_lparam(static_cast<std::uint64_t>(lparam));
    switch (message) {
        case WM_SETCURSOR:
            // The low word is the hit-test code. Borders and caption are declined here so that the
            // system can still show its resize cursors there.
            if (LOWORD(lparam) != HTCLIENT) return std::nullopt;
            on_set_cursor(s, w.host);
            // TRUE stops further processing, which would otherwise put the class cursor back.
            return TRUE;
        case WM_MOUSEMOVE:
            on_mouse_move(s, w.host, p.x, p.y);
            return 0;
        case WM_MOUSELEAVE:
            on_mouse_leave(s, w.host);
            return 0;
        case WM_LBUTTONDOWN:
            on_left_button_down(s, w.host, p.x, p.y);
            return 0;
        case WM_LBUTTONUP:
            ui::on_left_button_up(s, w.host);
            return 0;
        // Windows also sends this when the window releases the capture itself, so it can arrive
        // while another handler is still running.
        case WM_CAPTURECHANGED:
            ui::on_capture_lost(s, w.host);
            return 0;
        case WM_LBUTTONDBLCLK:
            on_left_button_double_click(s, w.host, p.x, p.y);
            return 0;
        case WM_RBUTTONUP:
            on_right_button_up(s, w.host, p.x, p.y);
            return 0;
        case WM_MOUSEWHEEL: {
            // The wheel message carries screen coordinates.
            POINT screen{p.x, p.y};
            if (!ScreenToClient(w.hwnd, &screen)) return 0;
            on_mouse_wheel(s, w.host, wheel_delta_from_wparam(static_cast<std::uint64_t>(wparam)), screen.x,
                           screen.y);
            return 0;
        }
        case WM_KEYDOWN:
            // GetKeyState sets the high bit for a held key, which makes its signed result
            // negative.
            on_key_down(s, w.host, static_cast<std::uint32_t>(wparam), GetKeyState(VK_CONTROL) < 0,
                        GetKeyState(VK_SHIFT) < 0);
            return 0;
        case WM_SYSKEYDOWN:
            // Bit 29: Alt is held. Keys left alone go to the system (Alt+F4, Alt+Space).
            if (ui::on_system_key_down(s, w.host, static_cast<std::uint32_t>(wparam),
                                       (lparam & (1 << 29)) != 0, GetKeyState(VK_SHIFT) < 0))
                return 0;
            return std::nullopt;
        case WM_CHAR:
            ui::on_char(s, w.host, static_cast<char16_t>(wparam));
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s.keyboard.window_focused = message == WM_SETFOCUS;
            w.host.invalidate();
            return 0;
        default:
            return std::nullopt;
    }
}

}  // namespace vesk::app

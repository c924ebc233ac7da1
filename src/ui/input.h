#pragma once
// Mouse and keyboard input of the main window, as functions of the state and the message's data. The
// window procedure only cracks the message and calls these; each runs on the window's thread.

#include <cstdint>

#include "ui/app_state.h"
#include "ui/window_host.h"

namespace vesk::ui {

// Virtual keys the window answers.
inline constexpr std::uint32_t KEY_TAB = 0x09;
inline constexpr std::uint32_t KEY_ENTER = 0x0D;
inline constexpr std::uint32_t KEY_ESCAPE = 0x1B;
inline constexpr std::uint32_t KEY_SPACE = 0x20;
inline constexpr std::uint32_t KEY_PAGE_UP = 0x21;
inline constexpr std::uint32_t KEY_PAGE_DOWN = 0x22;
inline constexpr std::uint32_t KEY_END = 0x23;
inline constexpr std::uint32_t KEY_HOME = 0x24;
inline constexpr std::uint32_t KEY_LEFT = 0x25;
inline constexpr std::uint32_t KEY_UP = 0x26;
inline constexpr std::uint32_t KEY_RIGHT = 0x27;
inline constexpr std::uint32_t KEY_DOWN = 0x28;
inline constexpr std::uint32_t KEY_DELETE = 0x2E;
inline constexpr std::uint32_t KEY_C = 0x43;
inline constexpr std::uint32_t KEY_O = 0x4F;
inline constexpr std::uint32_t KEY_R = 0x52;
inline constexpr std::uint32_t KEY_F1 = 0x70;
inline constexpr std::uint32_t KEY_F5 = 0x74;

inline constexpr double WHEEL_NOTCH = 120.0;

struct MousePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const MousePoint&, const MousePoint&) = default;
};

// The position packed in a mouse message's lParam: low and high words as signed 16-bit values, so points
// left of or above the window are negative.
MousePoint mouse_point_from_lparam(std::uint64_t lparam) noexcept;
// The wheel's delta: the high word of wParam as a signed 16-bit value.
std::int32_t wheel_delta_from_wparam(std::uint64_t wparam) noexcept;

// WM_SETCURSOR over the client area: the hand over anything hit, the arrow elsewhere.
void on_set_cursor(const AppState& state, WindowSurface& window);
void on_mouse_move(AppState& state, WindowSurface& window, std::int32_t x, std::int32_t y);
void on_mouse_leave(AppState& state, WindowSurface& window);
void on_left_button_down(AppState& state, WindowHost& host, std::int32_t x, std::int32_t y);
void on_left_button_double_click(AppState& state, WindowHost& host, std::int32_t x, std::int32_t y);
// The end of a drag: the button let go, or the mouse taken away by another window.
void on_left_button_up(AppState& state, WindowSurface& window);
void on_capture_lost(AppState& state, WindowSurface& window);
void on_right_button_up(AppState& state, WindowHost& host, std::int32_t x, std::int32_t y);
// (x, y) in client coordinates: the caller converts the message's screen point.
void on_mouse_wheel(AppState& state, WindowHost& host, std::int32_t delta, std::int32_t x, std::int32_t y);
// `ctrl`, `shift`: the Control or Shift key is held (GetKeyState negative).
void on_key_down(AppState& state, WindowHost& host, std::uint32_t key, bool ctrl, bool shift = false);
// Alt+Enter (a system key): the properties of the selected item.
void on_alt_enter(AppState& state, WindowHost& host);

}  // namespace vesk::ui

#pragma once
// The keys of the window beyond the key table: going up, back and forward, type-ahead and the context
// menu from the keyboard. Window thread only.

#include <cstdint>

#include "ui/app_state.h"
#include "ui/window_host.h"

namespace vesk::ui {

inline constexpr std::uint32_t KEY_BACKSPACE = 0x08;
inline constexpr std::uint32_t KEY_APPS = 0x5D;
inline constexpr std::uint32_t KEY_F10 = 0x79;
inline constexpr std::uint32_t KEY_BROWSER_BACK = 0xA6;
inline constexpr std::uint32_t KEY_BROWSER_FORWARD = 0xA7;

// A key of the results (WM_KEYDOWN) that this file answers: Backspace goes up, the Apps key and
// Shift+F10 open the context menu, the browser keys go back and forward. False for other keys.
bool on_navigation_key(AppState& state, WindowHost& host, std::uint32_t key, bool shift);

// WM_SYSKEYDOWN (Alt held, or F10): Alt+Up goes up, Alt+Left back, Alt+Right forward, Shift+F10 opens
// the context menu. False when the key is not one of them, and the system handles it (Alt+F4).
bool on_system_key_down(AppState& state, WindowHost& host, std::uint32_t key, bool alt, bool shift);

// WM_CHAR: one UTF-16 unit of a typed character, for type-ahead in the focused pane.
void on_char(AppState& state, WindowHost& host, char16_t unit);

// The list's context menu for its selected row, below the row's name, the row scrolled into view
// first. Nothing without a selection, or when the tree has the focus (the tree has no menu).
void show_context_menu_for_selection(AppState& state, WindowHost& host);

}  // namespace vesk::ui

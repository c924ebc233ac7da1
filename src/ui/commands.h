#pragma once
// The eight commands of the window, started by a button, a key or the context menu. Keys and the menu
// do not consult the buttons' enabled rules; every command guards itself.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/native_path.h"
#include "ui/app_state.h"
#include "ui/buttons.h"
#include "ui/window_host.h"

namespace vesk::ui {

// Items of the list's context menu, in menu order.
inline constexpr std::uint32_t MENU_REVEAL = 1;
inline constexpr std::uint32_t MENU_RECYCLE = 2;
inline constexpr std::string_view MENU_REVEAL_LABEL = "Reveal in Explorer";
inline constexpr std::string_view MENU_RECYCLE_LABEL = "Move to Recycle Bin\u2026";

inline constexpr std::string_view PICKER_TITLE = "Choose a folder to scan";

void run_command(AppState& state, WindowHost& host, ButtonId id);

// The list's context menu at a client point, acting on the row the right click has just selected.
void show_context_menu(AppState& state, WindowHost& host, std::int32_t x, std::int32_t y);

// What the list's menu does with the chosen item id; 0 (dismissed) and unknown ids do nothing.
void run_menu_choice(AppState& state, WindowHost& host, std::uint32_t id);

// Reveals the item in File Explorer, with the error box when that fails (unless the window closed
// meanwhile).
void show_reveal(WindowHost& host, const PlatformPath& path);

// The folder in view when a tree holds it, else the last scanned root, else nothing.
std::optional<PlatformPath> current_folder_path(const AppState& state);

// The home folder: USERPROFILE, else HOMEDRIVE joined with HOMEPATH, else the shell's profile folder.
// Only the first of them that is set and not empty is tried; nothing unless it is an existing folder.
std::optional<PlatformPath> resolve_home_folder(SystemPlaces& system);

}  // namespace vesk::ui

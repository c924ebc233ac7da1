#pragma once
// The program's start: DPI and COM modes, the window class, the main window's placement and state,
// the message loop, and the one failure box.

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform_win/paint/gdi_handles.h"

namespace vesk::app {

// An icon of the embedded icon file for `pixels`, owned; empty when none could be made.
paint::unique_icon create_app_icon(std::uint32_t pixels) noexcept;

// Runs the program to its end. Never fails visibly except through its one failure box.
void run_app() noexcept;

// "Vesk couldn't start.\n\n" detail for a system error: its text, then the code as (0xXXXXXXXX).
std::string startup_error_detail(DWORD code);

}  // namespace vesk::app

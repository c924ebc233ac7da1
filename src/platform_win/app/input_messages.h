#pragma once
// Mouse and keyboard messages of the main window, cracked into the input handlers of the window logic.

#include <windows.h>

#include <optional>

#include "platform_win/app/main_window.h"

namespace vesk::app {

// The message's result when it is an input message the window answers; nothing otherwise.
std::optional<LRESULT> handle_input_message(MainWindow& window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace vesk::app

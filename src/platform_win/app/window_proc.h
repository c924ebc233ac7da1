#pragma once
// The main window's procedure: every message becomes an operation on the window's state.

#include <windows.h>

namespace vesk::app {

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace vesk::app

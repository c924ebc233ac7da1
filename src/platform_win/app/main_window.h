#pragma once
// The record the main window owns: the platform-free application state, and beside it the handles it
// draws with and the host through which its logic reaches Windows. Created by start-up, handed to the
// window as its creation parameter, freed once the window is destroyed and no handler of it is still
// running: a modal box pumps messages, so a close can destroy the window under a handler that reads
// the record when the box returns.

#include <windows.h>

#include <memory>
#include <vector>

#include "platform_win/app/win_window_host.h"
#include "platform_win/paint/fonts.h"
#include "platform_win/paint/gdi_handles.h"
#include "ui/app_state.h"
#include "ui/window_lifetime.h"

namespace vesk::app {

using paint::Fonts;
using paint::unique_icon;
using ui::AppState;
using ui::WindowLifetime;

inline constexpr wchar_t WINDOW_CLASS_NAME[] = L"VeskMainWindow";
inline constexpr wchar_t WINDOW_TITLE[] = L"Vesk";
// Sent once by start-up before the window is shown: open the folders of `start_folders`. A message,
// so that the scan starts inside a handler of the window, as every other scan does.
inline constexpr UINT WM_OPEN_START_FOLDER = WM_APP + 1;

struct MainWindow {
    MainWindow(AppState s, std::shared_ptr<const FileSystem> fs,
               std::shared_ptr<const FastScan> fast = nullptr)
        : state(std::move(s)), host(std::move(fs), std::move(fast)) {}

    AppState state;
    WinWindowHost host;
    HWND hwnd = nullptr;
    Fonts fonts;
    std::vector<unique_icon> icons;           // those start-up created; destroyed with the window
    std::vector<PlatformPath> start_folders;  // from the command line, until WM_OPEN_START_FOLDER
    WindowLifetime lifetime;
    // Set once WM_NCCREATE has handed the record to the window, which frees it from then on (even when
    // the creation fails later): start-up must not free it a second time.
    bool* attached = nullptr;
};

}  // namespace vesk::app

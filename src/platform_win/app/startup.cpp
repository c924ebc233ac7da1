#include "platform_win/app/startup.h"

#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform_win/app/app_icon_data.h"
#include "platform_win/app/main_window.h"
#include "platform_win/app/settings_file.h"
#include "platform_win/app/settings_placement.h"
#include "platform_win/app/window_proc.h"
#include "platform_win/fs_rules/error_text.h"
#include "platform_win/fs_rules/folder_arguments.h"
#include "platform_win/fs_win/win_file_system.h"
#include "platform_win/fs_win/win_text.h"
#include "platform_win/mft/win_volume_access.h"
#include "platform_win/paint/frame_theme.h"
#include "platform_win/shell/system_queries.h"
#include "platform_win/system/com_apartment.h"
#include "platform_win/system/system_error_text.h"
#include "ui/icon_select.h"
#include "ui/placement.h"
#include "ui/remembered.h"
#include "ui/scan_lifecycle.h"
#include "ui/window_events.h"

namespace vesk::app {

using fs::clean_system_text;
using fs::WinFileSystem;
using paint::apply_frame_theme;
using paint::create_fonts;
using paint::unique_icon;
using shell::query_dark_mode;
using shell::system_drive_root;
using sys::ComApartment;
using sys::system_message_text;
using ui::HitTarget;
using ui::initial_placement;
using ui::label_for_drive_root;
using ui::make_app_state;
using ui::OuterSize;
using ui::select_icon_image;
using ui::WindowPlacement;

namespace {

constexpr DWORD WINDOW_STYLE = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// A start-up step that failed, with the detail the failure box shows.
struct StartFailure {
    std::string detail;
};

Rect work_area(UINT dpi) {
    RECT r{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0) && r.right > r.left && r.bottom > r.top)
        return {r.left, r.top, r.right, r.bottom};
    return {0, 0, std::max(GetSystemMetricsForDpi(SM_CXSCREEN, dpi), 1),
            std::max(GetSystemMetricsForDpi(SM_CYSCREEN, dpi), 1)};
}

// The folders named on the command line, resolved against the current folder.
std::vector<PlatformPath> start_folders_of_command_line() {
    const wchar_t* line = GetCommandLineW();
    PlatformPath text = line ? PlatformPath(line) : PlatformPath();
    // The one option is no folder: without it the rest of the line is read as before.
    constexpr std::wstring_view RESET = L" --reset-settings";
    for (std::size_t at; (at = text.find(RESET)) != PlatformPath::npos;) text.erase(at, RESET.size());
    return fs::folder_argument_candidates(text, fs::current_directory());
}

// Everything that needs the window thread's COM apartment: the window class, the main window and its
// state, and the message loop until the window has gone.
std::optional<StartFailure> start_and_run() {
    SetLastError(0);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!instance && GetLastError() != 0) return StartFailure{startup_error_detail(GetLastError())};

    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    if (!arrow) return StartFailure{startup_error_detail(GetLastError())};
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    if (!hand) hand = arrow;

    UINT dpi = GetDpiForSystem();
    if (dpi == 0) dpi = 96;

    std::vector<unique_icon> icons;
    const auto large_size = static_cast<std::uint32_t>(std::max(GetSystemMetricsForDpi(SM_CXICON, dpi), 32));
    const auto small_size =
        static_cast<std::uint32_t>(std::max(GetSystemMetricsForDpi(SM_CXSMICON, dpi), 16));
    unique_icon own_large = create_app_icon(large_size);
    HICON large = own_large ? own_large.get() : LoadIconW(nullptr, IDI_APPLICATION);
    if (own_large) icons.push_back(std::move(own_large));
    unique_icon own_small = create_app_icon(small_size);
    HICON small_icon = own_small ? own_small.get() : large;
    if (own_small) icons.push_back(std::move(own_small));

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = &window_proc;
    wc.hInstance = instance;
    wc.hIcon = large;
    wc.hCursor = arrow;
    wc.lpszClassName = WINDOW_CLASS_NAME;
    wc.hIconSm = small_icon;
    if (!RegisterClassExW(&wc)) return StartFailure{startup_error_detail(GetLastError())};

    const Rect area = work_area(dpi);
    const WindowPlacement place = initial_placement(area, dpi, [dpi](std::int32_t w, std::int32_t h) {
        RECT r{0, 0, w, h};
        if (!AdjustWindowRectExForDpi(&r, WINDOW_STYLE, FALSE, 0, dpi)) return OuterSize{w, h};
        return OuterSize{r.right - r.left, r.bottom - r.top};
    });

    const bool dark = query_dark_mode();
    std::optional<std::string> drive_label = label_for_drive_root(system_drive_root());

    auto window = std::make_unique<MainWindow>(make_app_state(dpi, dark, std::move(drive_label)),
                                               std::make_shared<WinFileSystem>(), mft::make_mft_scan());
    window->fonts = create_fonts(dpi);
    window->host.set_cursors(arrow, hand);
    window->icons = std::move(icons);
    window->start_folders = start_folders_of_command_line();
    // Held Shift or --reset-settings: the defaults, and the file is replaced at the next write.
    ui::apply_settings(window->state,
                       settings_reset_requested() ? std::nullopt : window->host.settings_store()->read());
    WindowPlacement restored = place;
    bool maximized = false;
    if (const auto& saved = window->state.remembered.settings.placement) {
        const ui::MinimumSize least = ui::minimum_window_size(window->state);
        const RECT r = restored_window_rect(*saved, least.width, least.height);
        restored.x = r.left, restored.y = r.top;
        restored.outer_width = r.right - r.left, restored.outer_height = r.bottom - r.top;
        maximized = saved->maximized;
    }

    MainWindow* w = window.get();
    bool attached = false;
    w->attached = &attached;
    HWND hwnd = CreateWindowExW(0, WINDOW_CLASS_NAME, WINDOW_TITLE, WINDOW_STYLE, restored.x, restored.y,
                                restored.outer_width, restored.outer_height, nullptr, nullptr, instance, w);
    if (!hwnd) {
        // The window may have taken the state over and freed it before failing.
        const DWORD error = GetLastError();
        if (attached) (void)window.release();
        return StartFailure{startup_error_detail(error)};
    }
    (void)window.release();  // owned by the window from here on, freed on WM_NCDESTROY
    w->attached = nullptr;

    DragAcceptFiles(hwnd, TRUE);
    const UINT window_dpi = GetDpiForWindow(hwnd);
    if (window_dpi >= 48 && window_dpi != w->state.dpi) {
        w->state.dpi = window_dpi;
        w->fonts = create_fonts(window_dpi);
    }
    RECT client;
    if (GetClientRect(hwnd, &client)) {
        w->state.client_width = static_cast<std::uint32_t>(std::max<LONG>(client.right - client.left, 0));
        w->state.client_height = static_cast<std::uint32_t>(std::max<LONG>(client.bottom - client.top, 0));
    }
    w->state.hover = HitTarget::nothing();
    w->state.mouse_x = w->state.mouse_y = -1;
    ui::query_welcome_places(w->state, w->host);
    // A folder from the command line is opened before the first frame, so the window shows its scan
    // (or the notice about it) from the start. The handler may show a box, and the window may be
    // closed from it: the record is not touched after it.
    (void)SendMessageW(hwnd, WM_OPEN_START_FOLDER, 0, 0);
    if (IsWindow(hwnd)) {
        (void)InvalidateRect(hwnd, nullptr, FALSE);
        apply_frame_theme(hwnd, w->state.theme.dark);
        ShowWindow(hwnd, maximized ? SW_SHOWMAXIMIZED : SW_SHOW);
        UpdateWindow(hwnd);
    }

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return std::nullopt;
}

}  // namespace

std::string startup_error_detail(DWORD code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "(0x%08lX)", static_cast<unsigned long>(code));
    const std::string text = clean_system_text(system_message_text(code));  // no line break before the code
    return text.empty() ? std::string(hex) : text + " " + hex;
}

unique_icon create_app_icon(std::uint32_t pixels) noexcept {
    const auto file = app_icon_file();
    const auto image = select_icon_image(file, pixels);
    if (!image) return unique_icon();
    return unique_icon(CreateIconFromResourceEx(
        const_cast<BYTE*>(file.data() + image->offset), static_cast<DWORD>(image->size), TRUE, 0x00030000,
        static_cast<int>(pixels), static_cast<int>(pixels), LR_DEFAULTCOLOR));
}

void run_app() noexcept {
    // Windows prefers the manifest's per-monitor awareness; this only matters where the manifest is
    // ignored, and a refusal changes nothing.
    (void)SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    std::optional<StartFailure> failure;
    {
        ComApartment com;
        try {
            failure = start_and_run();
        } catch (const std::exception& e) {
            failure = StartFailure{e.what()};
        }
    }
    if (failure) {
        const std::wstring text = utf8_to_utf16<wchar_t>("Vesk couldn't start.\n\n" + failure->detail);
        MessageBoxW(nullptr, text.c_str(), WINDOW_TITLE, MB_ICONERROR);
    }
}

}  // namespace vesk::app

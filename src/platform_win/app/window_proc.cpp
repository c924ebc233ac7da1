/*
 * Turns the main window's messages into operations on its MainWindow, whose pointer sits in the
 * window's user data from WM_NCCREATE to WM_NCDESTROY. In between, handle runs inside
 * lifetime.enter and leave, because a handler may open a box or a shell menu that dispatches
 * further messages, even the one that destroys the window. The MainWindow is therefore deleted
 * either in destroy or, when handlers are still running, after the last of them has left. After
 * any call that can dispatch messages, w.hwnd may be null.
 */
#include "platform_win/app/window_proc.h"

#include <shellapi.h>

#include <cwchar>
#include <exception>
#include <utility>

#include "platform_win/app/input_messages.h"
#include "platform_win/app/main_window.h"
#include "platform_win/app/settings_placement.h"
#include "platform_win/paint/frame.h"
#include "platform_win/paint/frame_theme.h"
#include "platform_win/shell/system_queries.h"
#include "ui/folder_views.h"
#include "ui/layout.h"
#include "ui/paint_model.h"
#include "ui/scale.h"
#include "ui/scan_lifecycle.h"
#include "ui/start_folder.h"
#include "ui/window_events.h"

namespace vesk::app {

using paint::apply_frame_theme;
using paint::create_fonts;
using paint::paint_frame;
using paint::paint_scope;
using paint::select_guard;
using paint::unique_bitmap;
using paint::unique_memory_dc;
using shell::query_dark_mode;
using ui::AppState;
using ui::Layout;
using ui::MinimumSize;
using ui::on_dpi_change;
using ui::on_resize;
using ui::on_theme_change;
using ui::PaintModel;
using ui::poll_scan;
using ui::SCAN_TIMER_ID;
using ui::start_scan;

namespace {

MainWindow* window_of(HWND hwnd) {
    // Null before WM_NCCREATE has stored the pointer and again once destroy has cleared it;
    // window_proc then leaves the message to the system.
    return reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void paint(MainWindow& w) {
    const paint_scope painting(w.hwnd);
    HDC dc = painting.dc();
    if (!dc) return;
    RECT client;
    if (GetClientRect(w.hwnd, &client) && client.right > client.left && client.bottom > client.top) {
        const int width = client.right - client.left, height = client.bottom - client.top;
        AppState& s = w.state;
        // The layout is worked out afresh from the state and the client size on each paint, so
        // nothing has to be kept in step between paints.
        const Layout layout = compute_layout(s, width, height);
        const PaintModel model = make_paint_model(s, layout, &w.fonts, status_text(s),
                                                  scan_elapsed_ms(s, std::chrono::steady_clock::now()));
        // Painted off screen and copied in one blit, so the window never shows a half-drawn frame.
        unique_memory_dc memory(CreateCompatibleDC(dc));
        // Made to match dc, not memory: a new memory DC holds a one-pixel monochrome bitmap, and a
        // bitmap compatible with that would be monochrome too.
        unique_bitmap bitmap(memory ? CreateCompatibleBitmap(dc, width, height) : nullptr);
        if (memory && bitmap) {
            // Declared after the bitmap and the DC, so it ends before them, and the copy below
            // still runs with the bitmap selected.
            select_guard selected(memory.get(), bitmap.get());
            paint_frame(memory.get(), model, layout);
            (void)BitBlt(dc, 0, 0, width, height, memory.get(), 0, 0, SRCCOPY);
        } else {
            // Short of memory for the off-screen copy, the frame is drawn straight to the window:
            // it may flicker, but it is not lost.
            paint_frame(dc, model, layout);
        }
    }
}

// The first dropped item, if it is an existing folder, starts a scan; anything else is ignored.
void drop_files(MainWindow& w, HDROP drop) {
    PlatformPath path;
    // The index 0xFFFFFFFF asks for the number of dropped items.
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        if (length > 0) {
            // The length leaves out the terminator, which the second call writes too: "D:\data"
            // has 7 characters and needs a buffer of 8.
            std::wstring buffer(length + 1, L'\0');
            const UINT got = DragQueryFileW(drop, 0, buffer.data(), length + 1);
            if (got > 0) path.assign(buffer.data(), std::min<UINT>(got, length + 1));
        }
    }
    // Frees the drop's memory, so the handle must not be used below; the path has been copied by
    // now.
    DragFinish(drop);
    if (!path.empty() && w.host.is_existing_folder(path)) start_scan(w.state, w.host, path);
}

void dpi_changed(MainWindow& w, WPARAM wparam, LPARAM lparam) {
    // The system suggests a rectangle for the new DPI. When it changes the size, SetWindowPos
    // sends WM_SIZE before it returns, so on_resize runs while the state still has the old DPI.
    if (const auto* r = reinterpret_cast<const RECT*>(lparam)) {
        // Keeps the size positive: 0 or -5 becomes 1, and 2 or more stays.
        const auto at_least_one = [](LONG v) { return v < 2 ? 1 : v; };
        (void)SetWindowPos(w.hwnd, nullptr, r->left, r->top, at_least_one(r->right - r->left),
                           at_least_one(r->bottom - r->top), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The high word is the new DPI, 144 at 150 %. The fonts are rebuilt from the DPI in the state,
    // so on_dpi_change has to come first.
    if (on_dpi_change(w.state, w.host, HIWORD(wparam))) w.fonts = create_fonts(w.state.dpi);
}

bool is_color_scheme_change(LPARAM lparam) {
    const auto* text = reinterpret_cast<const wchar_t*>(lparam);
    constexpr wchar_t IMMERSIVE_COLOR_SET[] = L"ImmersiveColorSet";
    // The terminator is left out of the count, so this is a prefix test over 17 characters. The
    // pointer may be null, as many setting changes name no area.
    return text && std::wcsncmp(text, IMMERSIVE_COLOR_SET, std::size(IMMERSIVE_COLOR_SET) - 1) == 0;
}

// A case that returns has dealt with the message; one that breaks leaves it to DefWindowProcW at
// the end.
LRESULT handle(MainWindow& w, UINT message, WPARAM wparam, LPARAM lparam) {
    AppState& s = w.state;
    switch (message) {
        case WM_SIZE:
            on_resize(s, w.host, LOWORD(lparam), HIWORD(lparam));
            return 0;
        case WM_PAINT:
            paint(w);
            return 0;
        case WM_ERASEBKGND:
            // Claims the background as erased, since paint covers the whole client area; erasing
            // first would flicker.
            return 1;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
            const MinimumSize least = minimum_window_size(s);
            info->ptMinTrackSize.x = least.width;
            info->ptMinTrackSize.y = least.height;
            return 0;
        }
        case WM_TIMER:
            if (wparam != SCAN_TIMER_ID) break;
            poll_scan(s, w.host);
            return 0;
        case WM_DROPFILES:
            drop_files(w, reinterpret_cast<HDROP>(wparam));
            return 0;
        case WM_OPEN_START_FOLDER:
            // The list is emptied before the call, so a second such message, even one arriving
            // during the call, finds no folders to open again.
            ui::open_start_folder(s, w.host, std::exchange(w.start_folders, {}));
            return 0;
        case WM_DPICHANGED:
            dpi_changed(w, wparam, lparam);
            return 0;
        case WM_SETTINGCHANGE:
            if (!is_color_scheme_change(lparam)) break;
            on_theme_change(s, w.host, query_dark_mode());
            // Reads the theme from the state, so it must follow on_theme_change.
            apply_frame_theme(w.hwnd, s.theme.dark);
            return 0;
        case WM_PLACE_FACTS:
            ui::take_place_facts(s, w.host);
            return 0;
        case WM_CLOSE:
            if (s.scan_job) s.scan_job->cancel->store(true);
            // Settings are saved while the window still exists. DestroyWindow sends WM_DESTROY and
            // WM_NCDESTROY before it returns, and w outlives that only because this handler has
            // entered its lifetime.
            save_settings_at_close(w);
            DestroyWindow(w.hwnd);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            if (auto result = handle_input_message(w, message, wparam, lparam)) return *result;
            break;
    }
    if (w.lifetime.closed()) return 0;  // destroyed meanwhile: nothing is left to default to
    return DefWindowProcW(w.hwnd, message, wparam, lparam);
}

// The last message: the window lets go of the state and everything it owns, at once or, when the
// window was closed from inside a box or the shell, once the handler that opened it has returned.
LRESULT destroy(HWND hwnd, MainWindow* w, WPARAM wparam, LPARAM lparam) {
    // Cleared first, so that messages sent from here on no longer reach the state.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    const LRESULT result = DefWindowProcW(hwnd, WM_NCDESTROY, wparam, lparam);
    if (w->state.scan_job) {
        w->state.scan_job->cancel->store(true);  // its threads wind down on their own
        w->state.scan_job.reset();
    }
    w->hwnd = nullptr;
    // Told before lifetime.close(), so handlers still on the stack can see that the window is
    // gone. After the delete w must not be touched; the result was taken earlier.
    w->host.window_destroyed();
    if (w->lifetime.close()) delete w;  // icons, fonts, the tree and every text go with it
    return result;
}

}  // namespace

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* w = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        if (w) {
            w->hwnd = hwnd;
            w->host.set_window(hwnd);
            // Tells the creator that the window has taken over the MainWindow: from here on this
            // file deletes it, even if creation fails later.
            if (w->attached) *w->attached = true;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
        }
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    MainWindow* w = window_of(hwnd);
    if (!w) return DefWindowProcW(hwnd, message, wparam, lparam);
    // Kept outside enter and leave, so that this message does not itself count as a running
    // handler and put off the delete.
    if (message == WM_NCDESTROY) return destroy(hwnd, w, wparam, lparam);
    w->lifetime.enter();
    LRESULT result = 0;
    // No exception may cross into the system's message dispatch.
    try {
        result = handle(*w, message, wparam, lparam);
    } catch (const std::exception&) {
        // The error is dropped and the message gets the system's default treatment, unless the
        // window has gone meanwhile.
        result = w->lifetime.closed() ? 0 : DefWindowProcW(hwnd, message, wparam, lparam);
    }
    if (w->lifetime.leave()) delete w;
    return result;
}

}  // namespace vesk::app

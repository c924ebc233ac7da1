// The window procedure on a real (hidden) window: drops, DPI and theme changes, timers and closing.
#include "platform_win/app/window_proc.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform_win/app/main_window.h"
#include "platform_win/app/startup.h"
#include "platform_win/fs_win/win_file_system.h"
#include "platform_win/shell/system_queries.h"
#include "ui/scan_lifecycle.h"

namespace vesk::app {

using fs::WinFileSystem;
using shell::query_dark_mode;
using ui::build_palette;
using ui::make_app_state;
using ui::SCAN_TIMER_ID;
using ui::ViewMode;

namespace {

// Runs the real window procedure on a window that is never shown and checks the state it leaves
// behind. The fixture registers the class, creates the window around a MainWindow and makes a
// small folder to scan; the tests then send messages straight to the window and read the results
// through the borrowed pointer. No message loop runs in between, so scan timer ticks are sent by
// hand. Tests that close the window must clear the handle and take the quit message off the
// thread's queue, which they all share.
constexpr wchar_t WINDOW_CLASS[] = L"VeskWindowProcTest";

class WindowProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A class name can be registered only once per process, while SetUp runs for each test;
        // the static keeps the first result for the later ones.
        static const bool registered = [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = &window_proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = WINDOW_CLASS;
            return RegisterClassExW(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        auto owned = std::make_unique<MainWindow>(make_app_state(96, false, std::nullopt),
                                                  std::make_shared<WinFileSystem>());
        w = owned.get();
        hwnd = CreateWindowExW(0, WINDOW_CLASS, L"Vesk", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                               nullptr, GetModuleHandleW(nullptr), owned.get());
        ASSERT_TRUE(hwnd) << GetLastError();
        (void)owned.release();  // the window frees it on WM_NCDESTROY
        // Holds only if the procedure picked up the MainWindow passed as the creation parameter
        // and stored the handle in it.
        ASSERT_EQ(w->hwnd, hwnd);

        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = std::filesystem::path(temp) / ("vesk-wp-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(dir / "folder");
        std::ofstream(dir / "file.txt") << "x";
    }
    void TearDown() override {
        // Null when a test has already closed the window or when creation failed.
        if (hwnd) DestroyWindow(hwnd);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // An HDROP as Explorer would post it, holding the given paths.
    static HDROP make_drop(const std::vector<std::wstring>& paths) {
        // One terminator for each path and one more to end the list: "ab" and "c" need 1 + 3 + 2 =
        // 6 characters.
        std::size_t chars = 1;
        for (const auto& p : paths) chars += p.size() + 1;
        // GHND zero-fills the block, so the loop below copies only the characters and steps over
        // terminators that are already there. The receiver of WM_DROPFILES is the one to release
        // the block, so the tests never free it.
        HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
        auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
        df->pFiles = sizeof(DROPFILES);
        df->fWide = TRUE;
        auto* out = reinterpret_cast<wchar_t*>(df + 1);
        for (const auto& p : paths) {
            std::copy(p.begin(), p.end(), out);
            out += p.size() + 1;
        }
        GlobalUnlock(mem);
        return static_cast<HDROP>(mem);
    }

    // Borrowed: the window owns the object, so this dangles as soon as the window is destroyed.
    MainWindow* w = nullptr;
    HWND hwnd = nullptr;
    std::filesystem::path dir;
};

TEST_F(WindowProcTest, OnlyAFirstDroppedFolderStartsAScan) {
    SendMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(make_drop({(dir / "file.txt").wstring()})), 0);
    EXPECT_EQ(w->state.mode, ViewMode::Idle);  // a file: ignored
    SendMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(make_drop({(dir / "gone").wstring()})), 0);
    EXPECT_EQ(w->state.mode, ViewMode::Idle);  // a folder that is no longer there: ignored

    // Three usable folders in one drop: only the first may become the path of the scan.
    SendMessageW(hwnd, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(make_drop({(dir / "folder").wstring(), dir.wstring(), L"C:\\"})),
                 0);
    ASSERT_EQ(w->state.mode, ViewMode::Scanning);
    EXPECT_EQ(w->state.scan_job->path, (dir / "folder").wstring());
}

TEST_F(WindowProcTest, ATimerOfTheScanFinishesIt) {
    SendMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(make_drop({dir.wstring()})), 0);
    ASSERT_EQ(w->state.mode, ViewMode::Scanning);
    EXPECT_EQ(SendMessageW(hwnd, WM_TIMER, 2, 0), 0);  // another timer: the default procedure
    EXPECT_EQ(w->state.mode, ViewMode::Scanning);
    // Gives the scan at least two seconds (200 rounds of 10 ms) before the assertion below fails,
    // instead of hanging on a scan that never ends.
    for (int i = 0; i < 200 && w->state.mode == ViewMode::Scanning; ++i) {
        Sleep(10);
        SendMessageW(hwnd, WM_TIMER, SCAN_TIMER_ID, 0);
    }
    ASSERT_EQ(w->state.mode, ViewMode::Results);
    // The counts match what SetUp made, file.txt and the empty "folder"; the scanned root is not
    // counted as a folder.
    EXPECT_EQ(w->state.tree->total_files, 1u);
    EXPECT_EQ(w->state.tree->total_folders, 1u);
}

TEST_F(WindowProcTest, DpiChangeWithADegenerateRectangle) {
    RECT suggested{100, 100, 100, 99};  // zero wide, negative high
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(w->state.dpi, 144u);
    EXPECT_TRUE(w->fonts.body);
    RECT r;
    GetWindowRect(hwnd, &r);
    // The suggested position is taken even though the suggested size is unusable.
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);

    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(20, 20), 0);  // below 48 and no rectangle: kept
    EXPECT_EQ(w->state.dpi, 144u);

    MINMAXINFO info{};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // 1140 x 780 at 144 DPI is 760 x 520 at 96 DPI, scaled by 1.5. It also shows that the refused
    // DPI of 20 left the scale alone.
    EXPECT_EQ(info.ptMinTrackSize.x, 1140);
    EXPECT_EQ(info.ptMinTrackSize.y, 780);
}

TEST_F(WindowProcTest, SizeAndOtherSettings) {
    SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(640, 480));
    EXPECT_EQ(w->state.client_width, 640u);
    EXPECT_EQ(w->state.client_height, 480u);
    const bool dark = w->state.theme.dark;
    // Another setting, and no text at all, go to the default procedure and change nothing.
    SendMessageW(hwnd, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
    SendMessageW(hwnd, WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(w->state.theme.dark, dark);
    SendMessageW(hwnd, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    EXPECT_EQ(w->state.theme, build_palette(query_dark_mode()));
    EXPECT_EQ(SendMessageW(hwnd, WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(WindowProcTest, ClosingDuringAScanCancelsItWithoutWaiting) {
    SendMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(make_drop({dir.wstring()})), 0);
    ASSERT_TRUE(w->state.scan_job);
    // Fetched before closing, because the window frees its MainWindow when it is destroyed and
    // nothing may be read through w after that.
    const auto cancel = w->state.scan_job->cancel;
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(cancel->load());
    EXPECT_FALSE(IsWindow(hwnd));
    hwnd = nullptr;
    MSG msg;
    // Removing the message matters as well as finding it: a quit left in the queue would end the
    // next message loop on this thread, such as that of a message box in a later test.
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));  // WM_DESTROY posted the quit
}

TEST(StartupErrorDetail, KeepsTheCodeOnTheTextsLine) {
    const std::string detail = startup_error_detail(ERROR_ACCESS_DENIED);
    EXPECT_TRUE(detail.ends_with(" (0x00000005)")) << detail;
    EXPECT_EQ(detail.find_first_of("\r\n"), std::string::npos) << detail;
    EXPECT_NE(detail.front(), ' ');
    // A code without a system text gives the bracketed code alone, with no space in front.
    EXPECT_EQ(startup_error_detail(0xE0001234u), "(0xE0001234)");
}

// Answers the boxes of the window's thread as they come up, from a thread timer that their own message
// loops run: Yes to the confirmation, and a WM_CLOSE to the main window while the failure box is open.
struct BoxWatcher {
    // Static because the timer callback has no parameter for a context. The callback runs on the
    // window's own thread, so no locking is needed.
    static inline HWND main = nullptr;
    static inline std::vector<std::wstring> seen;

    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        EnumThreadWindows(GetCurrentThreadId(), &each, 0);
    }
    static BOOL CALLBACK each(HWND box, LPARAM) {
        wchar_t cls[16] = {}, caption[128] = {};
        GetClassNameW(box, cls, 16);
        // #32770 is the window class of system dialogs, message boxes included; returning TRUE
        // moves on to the thread's next window.
        if (std::wstring(cls) != L"#32770" || !IsWindowVisible(box)) return TRUE;
        GetWindowTextW(box, caption, 128);
        // A box can still be up at the next tick, since the answer is only posted; comparing with
        // the last caption keeps it from being answered twice.
        if (!seen.empty() && seen.back() == caption) return TRUE;  // already answered
        seen.push_back(caption);
        if (seen.back() == L"Move to Recycle Bin")
            PostMessageW(box, WM_COMMAND, IDYES, 0);
        else
            PostMessageW(main, WM_CLOSE, 0, 0);
        return FALSE;
    }
};

TEST_F(WindowProcTest, ClosingWhileTheFailureBoxIsOpenEndsCleanly) {
    // A name Windows would read as another ("Keep." as "Keep"): the move is refused with a box, before
    // any question.
    const std::wstring odd = (dir / "Keep.").wstring(), plain = (dir / "Keep").wstring();
    for (const auto& p : {odd, plain}) {
        HANDLE h =
            CreateFileW((L"\\\\?\\" + p).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    SendMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(make_drop({dir.wstring()})), 0);
    for (int i = 0; i < 200 && w->state.mode == ViewMode::Scanning; ++i) {
        Sleep(10);
        SendMessageW(hwnd, WM_TIMER, SCAN_TIMER_ID, 0);
    }
    ASSERT_EQ(w->state.mode, ViewMode::Results);
    for (std::uint64_t i = 0; i < w->state.list_rows.size(); ++i)
        if (w->state.list_rows[i].name == "Keep.") w->state.list_selection = i;
    ASSERT_TRUE(w->state.list_selection);
    w->state.list_has_focus = true;

    BoxWatcher::main = hwnd;
    BoxWatcher::seen.clear();
    // With no window given, the system picks the timer's id, and KillTimer needs that returned
    // value.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &BoxWatcher::tick);
    SendMessageW(hwnd, WM_KEYDOWN, VK_DELETE, 0);  // returns once the boxes are gone
    KillTimer(nullptr, timer);

    // Exactly one caption: the confirmation never came up, and no second box followed the close.
    EXPECT_EQ(BoxWatcher::seen, (std::vector<std::wstring>{L"Couldn't move it to the Recycle Bin"}));
    EXPECT_FALSE(IsWindow(hwnd));
    hwnd = nullptr;
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // Neither file may be gone: "Keep." because the move was refused, "Keep" because it is the one
    // a normalised name would have hit.
    for (const auto& p : {odd, plain})
        EXPECT_NE(GetFileAttributesW((L"\\\\?\\" + p).c_str()), INVALID_FILE_ATTRIBUTES) << path_to_text(p);
    DeleteFileW((L"\\\\?\\" + odd).c_str());  // remove_all in TearDown would take "Keep" for it
}

}  // namespace
}  // namespace vesk::app

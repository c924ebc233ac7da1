// The one way threads are started on Windows: named, their handles owned, failures as the system's
// text; and the application icon owned by whoever holds it.
#include "platform_win/app/win_window_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform_win/app/startup.h"

namespace vesk::app {
namespace {

using GetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PWSTR*);

// Looked up as name_current_thread looks up its counterpart: older systems keep no names.
GetThreadDescriptionFn get_thread_description() {
    static const auto get = reinterpret_cast<GetThreadDescriptionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
    return get;
}

// The calling thread's name; nothing where the system keeps no names.
std::optional<std::wstring> own_thread_name() {
    if (!get_thread_description()) return std::nullopt;
    PWSTR text = nullptr;
    if (FAILED(get_thread_description()(GetCurrentThread(), &text)) || !text)
        return std::wstring(L"(unreadable)");
    std::wstring name(text);
    LocalFree(text);
    return name;
}

TEST(StartNamedThread, RunsTheBodyNamedAndHandsOverItsHandle) {
    std::atomic<bool> ran{false};
    std::optional<std::wstring> name;
    Result<unique_thread> started = start_named_thread("vesk-test", [&] {
        name = own_thread_name();
        ran = true;
    });
    ASSERT_TRUE(started.ok()) << started.error().message;
    const HANDLE handle = started.value().get();
    ASSERT_EQ(WaitForSingleObject(handle, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(ran);
    if (get_thread_description()) {
        EXPECT_EQ(name, std::optional<std::wstring>(L"vesk-test"));
    }
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeThread(handle, &code));
    EXPECT_EQ(code, 0u);

    started.value().reset();
    EXPECT_FALSE(GetExitCodeThread(handle, &code)) << "the handle is closed with its owner";

    // A body that throws ends its thread, not the program.
    Result<unique_thread> throwing =
        start_named_thread("vesk-test", [] { throw std::runtime_error("lost"); });
    ASSERT_TRUE(throwing.ok());
    EXPECT_EQ(WaitForSingleObject(throwing.value().get(), INFINITE), WAIT_OBJECT_0);
}

TEST(WinThreadLauncher, StartsAJoinableNamedThread) {
    std::optional<std::wstring> name;
    std::optional<std::thread> t =
        win_thread_launcher().start("vesk-scan-1", [&] { name = own_thread_name(); });
    ASSERT_TRUE(t);
    t->join();
    if (get_thread_description()) {
        EXPECT_EQ(name, std::optional<std::wstring>(L"vesk-scan-1"));
    }
}

// The icons start-up gives the window class: of the size asked, each destroyed with its owner.
TEST(CreateAppIcon, OwnsAnIconOfTheSizeAsked) {
    for (const std::uint32_t pixels : {16u, 24u, 32u, 48u}) {
        HICON handle = nullptr;
        {
            const paint::unique_icon icon = create_app_icon(pixels);
            ASSERT_TRUE(icon) << pixels;
            handle = icon.get();
            ICONINFO info{};
            ASSERT_TRUE(GetIconInfo(handle, &info)) << pixels;
            BITMAP bitmap{};
            EXPECT_NE(GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap), 0);
            EXPECT_EQ(bitmap.bmWidth, static_cast<LONG>(pixels));
            if (info.hbmColor) DeleteObject(info.hbmColor);
            if (info.hbmMask) DeleteObject(info.hbmMask);
        }
        ICONINFO gone{};
        EXPECT_FALSE(GetIconInfo(handle, &gone)) << pixels << ": the icon is destroyed with its owner";
    }
}

}  // namespace
}  // namespace vesk::app

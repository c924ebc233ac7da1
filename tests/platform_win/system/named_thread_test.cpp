// The one way threads are started on Windows: named, joined or detached, nothing thrown leaving one.
#include "platform_win/system/named_thread.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace vesk::sys {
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

// Sets its promise when destroyed: when the body holding it is gone, its thread has finished with it.
struct Finished {
    explicit Finished(std::shared_ptr<std::promise<void>> p) : p_(std::move(p)) {}
    ~Finished() { p_->set_value(); }
    std::shared_ptr<std::promise<void>> p_;
};

TEST(StartNamedThread, RunsTheBodyNamed) {
    std::atomic<bool> ran{false};
    std::optional<std::wstring> name;
    Result<std::thread> started = start_named_thread("vesk-test", [&] {
        name = own_thread_name();
        ran = true;
    });
    ASSERT_TRUE(started.ok()) << started.error().message;
    ASSERT_TRUE(started.value().joinable());
    started.value().join();
    EXPECT_TRUE(ran);
    if (get_thread_description()) {
        EXPECT_EQ(name, std::optional<std::wstring>(L"vesk-test"));
    }
}

TEST(StartDetachedThread, RunsTheBodyNamedAndABodyThatThrowsEndsOnlyItsThread) {
    // The promise is the thread's own too: it may still be setting it when the test goes on.
    auto named = std::make_shared<std::promise<std::optional<std::wstring>>>();
    std::future<std::optional<std::wstring>> named_future = named->get_future();
    ASSERT_TRUE(start_detached_thread("vesk-history", [named] { named->set_value(own_thread_name()); }).ok());
    const std::optional<std::wstring> name = named_future.get();
    if (get_thread_description()) {
        EXPECT_EQ(name, std::optional<std::wstring>(L"vesk-history"));
    }

    // Were the exception to leave the thread, the program would end here.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    auto guard = std::make_shared<Finished>(done);
    ASSERT_TRUE(start_detached_thread("vesk-test", [guard = std::move(guard)] {
                    throw std::runtime_error("lost");
                }).ok());
    finished.get();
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

}  // namespace
}  // namespace vesk::sys

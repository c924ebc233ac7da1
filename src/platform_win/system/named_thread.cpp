#include "platform_win/system/named_thread.h"

#include <windows.h>

#include <system_error>
#include <utility>

#include "core/unicode.h"
#include "platform_win/system/system_error_text.h"

namespace vesk::sys {

void name_current_thread(const std::string& name) noexcept {
    // Looked up at run time: older systems lack the call, and MinGW's headers do not declare it.
    using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto set_description = reinterpret_cast<SetThreadDescriptionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (!set_description) return;
    try {
        (void)set_description(GetCurrentThread(), utf8_to_utf16<wchar_t>(name).c_str());  // cosmetic only
    } catch (...) {
    }
}

Result<std::thread> start_named_thread(const std::string& name, std::function<void()> body) {
    SetLastError(ERROR_SUCCESS);
    try {
        return std::thread([name, body = std::move(body)] {
            name_current_thread(name);
            body();
        });
    } catch (const std::system_error& e) {
        // The runtime starts the thread with CreateThread, whose own error is the system's reason;
        // where it failed before getting that far, its own text is all there is.
        const DWORD code = GetLastError();
        return Error{code != ERROR_SUCCESS ? windows_error_text(code) : e.code().message()};
    }
}

Result<void> start_detached_thread(const std::string& name, std::function<void()> body) {
    Result<std::thread> started = start_named_thread(name, [body = std::move(body)] {
        try {
            body();
        } catch (...) {
            // Nothing may leave a thread; the scan reports its own outcome on its channel.
        }
    });
    if (!started) return std::move(started).error();
    started.value().detach();
    return {};
}

std::optional<std::thread> WinThreadLauncher::start(const std::string& name,
                                                    std::function<void()> body) const {
    Result<std::thread> started = start_named_thread(name, std::move(body));
    if (!started) return std::nullopt;
    return std::move(started).value();
}

const ThreadLauncher& win_thread_launcher() {
    // Never destroyed: a cancelled or replaced scan may still start workers while the program exits.
    static const WinThreadLauncher& launcher = *new WinThreadLauncher;
    return launcher;
}

}  // namespace vesk::sys

/*
 * Turns error codes into text: one function asks the system for its message, and the other two
 * hand that answer, even an empty one, to the composing functions.
 */
#include "platform_win/system/system_error_text.h"

#include <windows.h>

#include "core/unique_resource.h"
#include "platform_win/fs_rules/error_text.h"

namespace vesk::sys {

using fs::compose_path_error_text;
using fs::compose_windows_error_text;
using fs::hresult_from_win32;

namespace {

// The buffer FormatMessageW allocates for its text.
struct local_text_traits {
    using pointer = wchar_t*;
    static pointer invalid() noexcept { return nullptr; }
    static void close(pointer p) noexcept { LocalFree(p); }
};
using unique_local_text = unique_resource<local_text_traits>;

}  // namespace

std::string system_message_text(std::uint32_t code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the call writes a pointer, hence the cast address. IGNORE_INSERTS
    // leaves placeholders such as %1 unexpanded, as no arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // Owned before the check, so the early return frees the buffer too.
    const unique_local_text owned(buffer);
    if (length == 0 || !buffer) return {};
    return path_to_text(PlatformPathView(buffer, length));
}

std::string windows_error_text(std::uint32_t code) {
    return compose_windows_error_text(system_message_text(code), code);
}

std::string path_error_text(PlatformPathView path, std::uint32_t code) {
    // The message is looked up under the code's HRESULT form, whereas windows_error_text uses its
    // code as given.
    return compose_path_error_text(system_message_text(hresult_from_win32(code)), path_to_text(path));
}

}  // namespace vesk::sys

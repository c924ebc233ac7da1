#pragma once
// The owners of the handles the file system opens.

#include <windows.h>

#include "platform_win/win_handle.h"

namespace vesk {

struct find_traits {
    using pointer = HANDLE;
    static pointer invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(pointer p) noexcept { FindClose(p); }
};

struct file_traits {
    using pointer = HANDLE;
    static pointer invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(pointer p) noexcept { CloseHandle(p); }
};

template <class T>
struct local_traits {
    using pointer = T;
    static pointer invalid() noexcept { return nullptr; }
    static void close(pointer p) noexcept { LocalFree(p); }
};

using unique_find = unique_resource<find_traits>;
using unique_file = unique_resource<file_traits>;
using unique_local_text = unique_resource<local_traits<wchar_t*>>;

}  // namespace vesk

/*
 * Gives unique_resource the empty value and the closing call of two kinds of Windows handle.
 */
#pragma once
// The owners of the handles the file system opens.

#include <windows.h>

#include "platform_win/win_handle.h"

namespace vesk::fs {

struct find_traits {
    using pointer = HANDLE;
    static pointer invalid() noexcept { return INVALID_HANDLE_VALUE; }
    // A search handle from FindFirstFile must go to FindClose; CloseHandle is for file and device
    // handles.
    static void close(pointer p) noexcept { FindClose(p); }
};

struct file_traits {
    using pointer = HANDLE;
    static pointer invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(pointer p) noexcept { CloseHandle(p); }
};

using unique_find = unique_resource<find_traits>;
using unique_file = unique_resource<file_traits>;

}  // namespace vesk::fs

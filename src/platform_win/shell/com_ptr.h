#pragma once
// Owners of what the shell hands out: COM interface pointers, CoTaskMemAlloc blocks, item id lists and
// menus. All built on the one handle owner, so nothing is released twice or leaked on an early return.

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include "platform_win/win_handle.h"

namespace vesk::shell {

template <class T>
struct com_traits {
    using pointer = T*;
    static pointer invalid() noexcept { return nullptr; }
    static void close(pointer p) noexcept { p->Release(); }
};
// An interface pointer: Release on reset, put() for the out-parameter of the call that creates it.
template <class T>
class com_ptr : public unique_resource<com_traits<T>> {
public:
    using unique_resource<com_traits<T>>::unique_resource;

    T* operator->() const noexcept { return this->get(); }
    // put() as the void** that CoCreateInstance and the shell's factories take.
    [[nodiscard]] void** put_void() noexcept { return reinterpret_cast<void**>(this->put()); }
};

template <class T>
struct co_task_traits {
    using pointer = T;
    static pointer invalid() noexcept { return nullptr; }
    static void close(pointer p) noexcept { CoTaskMemFree(p); }
};
using unique_co_text = unique_resource<co_task_traits<PWSTR>>;
using unique_co_id_list = unique_resource<co_task_traits<PIDLIST_ABSOLUTE>>;

struct id_list_traits {
    using pointer = PIDLIST_ABSOLUTE;
    static pointer invalid() noexcept { return nullptr; }
    static void close(pointer p) noexcept { ILFree(p); }
};
using unique_id_list = unique_resource<id_list_traits>;

struct menu_traits {
    using pointer = HMENU;
    static pointer invalid() noexcept { return nullptr; }
    static void close(pointer p) noexcept { DestroyMenu(p); }
};
using unique_menu = unique_resource<menu_traits>;

}  // namespace vesk::shell

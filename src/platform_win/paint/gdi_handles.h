#pragma once
// Owners for GDI objects and a guard that puts back what a selection displaced.

#include <windows.h>

#include <utility>

#include "platform_win/win_handle.h"

namespace vesk::paint {

template <class H>
struct gdi_traits {
    using pointer = H;
    static constexpr H invalid() noexcept { return nullptr; }
    static void close(H h) noexcept { DeleteObject(h); }
};

struct memory_dc_traits {
    using pointer = HDC;
    static constexpr HDC invalid() noexcept { return nullptr; }
    static void close(HDC dc) noexcept { DeleteDC(dc); }
};

struct icon_traits {
    using pointer = HICON;
    static constexpr HICON invalid() noexcept { return nullptr; }
    static void close(HICON icon) noexcept { DestroyIcon(icon); }
};

using unique_brush = unique_resource<gdi_traits<HBRUSH>>;
using unique_pen = unique_resource<gdi_traits<HPEN>>;
using unique_region = unique_resource<gdi_traits<HRGN>>;
using unique_bitmap = unique_resource<gdi_traits<HBITMAP>>;
using unique_font = unique_resource<gdi_traits<HFONT>>;
using unique_memory_dc = unique_resource<memory_dc_traits>;
using unique_icon = unique_resource<icon_traits>;

// Selects an object into a DC for the guard's lifetime. A failed selection (or a null object) leaves
// nothing to restore; callers that need the object in place check `selected()`.
class select_guard {
public:
    select_guard(HDC dc, HGDIOBJ object) noexcept
        : dc_(dc), old_(dc && object ? SelectObject(dc, object) : nullptr) {
        if (old_ == HGDI_ERROR) old_ = nullptr;
    }
    select_guard(select_guard&& o) noexcept
        : dc_(std::exchange(o.dc_, nullptr)), old_(std::exchange(o.old_, nullptr)) {}
    select_guard(const select_guard&) = delete;
    select_guard& operator=(const select_guard&) = delete;
    select_guard& operator=(select_guard&&) = delete;
    ~select_guard() {
        if (old_) SelectObject(dc_, old_);
    }

    bool selected() const noexcept { return old_ != nullptr; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// SaveDC for a scope, so a clip set inside it is undone however the scope is left. A null DC, or a
// save the system refused, restores nothing.
class saved_dc {
public:
    explicit saved_dc(HDC dc) noexcept : dc_(dc), id_(dc ? SaveDC(dc) : 0) {}
    saved_dc(const saved_dc&) = delete;
    saved_dc& operator=(const saved_dc&) = delete;
    ~saved_dc() {
        if (id_ != 0) RestoreDC(dc_, id_);
    }

    bool saved() const noexcept { return id_ != 0; }

private:
    HDC dc_;
    int id_;
};

// BeginPaint for a scope: EndPaint runs however the scope is left, and only when painting began.
class paint_scope {
public:
    explicit paint_scope(HWND window) noexcept : window_(window), dc_(BeginPaint(window, &ps_)) {}
    paint_scope(const paint_scope&) = delete;
    paint_scope& operator=(const paint_scope&) = delete;
    ~paint_scope() {
        if (dc_) EndPaint(window_, &ps_);
    }

    HDC dc() const noexcept { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

}  // namespace vesk::paint

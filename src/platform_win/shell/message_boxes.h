#pragma once
// The window's message boxes, and the Shell that shows them for the window's logic.

#include <windows.h>

#include <string_view>

#include "ui/message_boxes.h"

namespace vesk::shell {

// The signature of MessageBoxW, so tests can watch the calls instead of blocking on a box.
using MessageBoxFn = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);

// An error box (error icon, OK) owned by `owner`; returns when it is dismissed.
void show_error(HWND owner, std::string_view caption, std::string_view text, MessageBoxFn box = &MessageBoxW);

// A warning box with Yes and No, No being the default; true only when the user chose Yes.
bool confirm(HWND owner, std::string_view caption, std::string_view text, MessageBoxFn box = &MessageBoxW);

// The Shell of the main window. The owner is set once the window exists; boxes shown before that have
// no owner.
class WinMessageBoxes : public ui::MessageBoxes {
public:
    explicit WinMessageBoxes(HWND owner = nullptr, MessageBoxFn box = &MessageBoxW) noexcept
        : owner_(owner), box_(box) {}

    void set_owner(HWND owner) noexcept { owner_ = owner; }
    HWND owner() const noexcept { return owner_; }

    void show_error(std::string_view caption, std::string_view text) override;
    bool confirm(std::string_view caption, std::string_view text) override;

private:
    HWND owner_;
    MessageBoxFn box_;
};

}  // namespace vesk::shell

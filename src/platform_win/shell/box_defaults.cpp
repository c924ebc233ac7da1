#include "platform_win/shell/box_defaults.h"

namespace vesk::shell {
namespace {

LRESULT CALLBACK on_window_event(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wparam);
        // The dialog sets its own focus when it is activated, after this hook: the change is posted so
        // that it comes after.
        if (const HWND no = box ? GetDlgItem(box, IDNO) : nullptr)
            (void)PostMessageW(box, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(no), TRUE);  // no box, no change
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

NoAsDefaultAnswer::NoAsDefaultAnswer()
    : hook_(SetWindowsHookExW(WH_CBT, on_window_event, nullptr, GetCurrentThreadId())) {}

NoAsDefaultAnswer::~NoAsDefaultAnswer() {
    if (hook_) UnhookWindowsHookEx(hook_);
}

}  // namespace vesk::shell

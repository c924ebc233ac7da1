/*
 * Sets the title bar's dark or light attribute through a replaceable function pointer, with the
 * shorter overload passing the real system call.
 */
#include "platform_win/paint/frame_theme.h"

#include <dwmapi.h>

namespace vesk::paint {

namespace {

// MinGW's dwmapi.h does not declare these.
constexpr DWORD IMMERSIVE_DARK_MODE = 20;
constexpr DWORD IMMERSIVE_DARK_MODE_BEFORE_20H1 = 19;

}  // namespace

void apply_frame_theme(HWND window, bool dark, SetWindowAttributeFn set_attribute) noexcept {
    const BOOL value = dark ? TRUE : FALSE;
    // The attribute is read as a four-byte BOOL, so the address and size of a BOOL are passed, not
    // those of a bool.
    if (SUCCEEDED(set_attribute(window, IMMERSIVE_DARK_MODE, &value, sizeof value))) return;
    (void)set_attribute(window, IMMERSIVE_DARK_MODE_BEFORE_20H1, &value,
                        sizeof value);  // nothing else to try
}

void apply_frame_theme(HWND window, bool dark) noexcept {
    apply_frame_theme(window, dark, &DwmSetWindowAttribute);
}

}  // namespace vesk::paint

/*
 * Converts UTF-8 captions and texts to UTF-16 and passes them to a function shaped like
 * MessageBoxW. The free functions choose buttons and icon, and WinMessageBoxes forwards to them
 * with its stored owner and function.
 */
#include "platform_win/shell/message_boxes.h"

#include <string>

#include "core/unicode.h"

namespace vesk::shell {

namespace {

int show_box(HWND owner, std::string_view caption, std::string_view text, UINT flags, MessageBoxFn box) {
    const std::wstring wide_caption = utf8_to_utf16<wchar_t>(caption);
    const std::wstring wide_text = utf8_to_utf16<wchar_t>(text);
    return box(owner, wide_text.c_str(), wide_caption.c_str(), flags);
}

}  // namespace

void show_error(HWND owner, std::string_view caption, std::string_view text, MessageBoxFn box) {
    (void)show_box(owner, caption, text, MB_OK | MB_ICONERROR, box);  // OK is the only answer
}

bool confirm(HWND owner, std::string_view caption, std::string_view text, MessageBoxFn box) {
    // A box that can't be shown returns 0, so a failure counts as No.
    return show_box(owner, caption, text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, box) == IDYES;
}

void WinMessageBoxes::show_error(std::string_view caption, std::string_view text) {
    // Without the qualifier the name would find this member, not the free function.
    shell::show_error(owner_, caption, text, box_);
}

bool WinMessageBoxes::confirm(std::string_view caption, std::string_view text) {
    return shell::confirm(owner_, caption, text, box_);
}

}  // namespace vesk::shell

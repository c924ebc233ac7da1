// Prints the clipboard's CF_UNICODETEXT as UTF-8, for the window tests; exit code 1 when it holds none.
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/unicode.h"

int main() {
    if (!OpenClipboard(nullptr)) return 1;
    int status = 1;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            const std::string utf8 = vesk::utf16_to_utf8(std::wstring_view(text));
            std::fwrite(utf8.data(), 1, utf8.size(), stdout);
            GlobalUnlock(data);
            status = 0;
        }
    }
    CloseClipboard();
    return status;
}

#include "platform_win/shell/reveal.h"

#include <shellapi.h>

#include "core/unicode.h"
#include "platform_win/fs_rules/path_forms.h"
#include "platform_win/fs_win/win_text.h"
#include "platform_win/shell/com_ptr.h"
#include "platform_win/system/system_error_text.h"

#ifndef VESK_SUPPORT_HOST
#error "VESK_SUPPORT_HOST names the support site's host; the build sets it"
#endif

namespace vesk::shell {

using fs::absolute_display_units;
using fs::parent_path;
using fs::path_as_windows_reads;
using sys::windows_error_text;

namespace {

Result<void> opened(HRESULT hr) {
    if (SUCCEEDED(hr)) return {};
    return Error{"Could not open File Explorer: " + windows_error_text(static_cast<std::uint32_t>(hr))};
}

}  // namespace

const RevealApi& system_reveal_api() {
    static const RevealApi api{
        [](const wchar_t* path, PIDLIST_ABSOLUTE* list) {
            return SHParseDisplayName(path, nullptr, list, 0, nullptr);
        },
        [](const wchar_t* path) { return ILCreateFromPathW(path); },
        [](PCIDLIST_ABSOLUTE list) { return SHOpenFolderAndSelectItems(list, 0, nullptr, 0); },
    };
    return api;
}

Result<void> reveal_in_explorer(PlatformPathView path, const RevealApi& api) {
    std::wstring wide = absolute_display_units(path);
    const std::string full = path_to_text(wide);  // for the message only
    // The shell parses the path like any Win32 call and would select another item where that reads
    // the path differently ("Music " as "Music"); the nearest folder above that it reads as itself is
    // revealed instead.
    while (path_as_windows_reads(wide) != wide) {
        auto parent = parent_path(wide);
        if (!parent) break;
        wide = std::move(*parent);
    }

    unique_co_id_list parsed;  // freed even when the call fails
    const HRESULT parse = api.parse_name(wide.c_str(), parsed.put());
    // A count of 0 with one full item opens its parent folder and selects it.
    if (SUCCEEDED(parse) && parsed) return opened(api.open_and_select(parsed.get()));

    const unique_id_list created(api.create_list(wide.c_str()));
    if (created) return opened(api.open_and_select(created.get()));
    return Error{"Could not open File Explorer: \"" + full + "\" was not found or is not accessible."};
}

std::wstring support_page_address() {
    return L"https://" + utf8_to_utf16<wchar_t>(VESK_SUPPORT_HOST) + L"/#support";
}

void open_support_page(HWND owner, ShellExecuteFn open) {
    const std::wstring address = support_page_address();
    (void)open(owner, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace vesk::shell

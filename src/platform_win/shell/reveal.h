#pragma once
// Showing an item in File Explorer (its folder opens with the item selected), and the support page.

#include <windows.h>

#include <shellapi.h>
#include <shtypes.h>

#include <functional>
#include <optional>
#include <string>

#include "core/native_path.h"
#include "core/result.h"

namespace vesk::shell {

// The shell calls of a reveal, so tests can watch which path reaches the shell.
struct RevealApi {
    // SHParseDisplayName; the list is freed with CoTaskMemFree.
    std::function<HRESULT(const wchar_t* path, PIDLIST_ABSOLUTE* list)> parse_name;
    // ILCreateFromPathW; the list is freed with ILFree.
    std::function<PIDLIST_ABSOLUTE(const wchar_t* path)> create_list;
    // SHOpenFolderAndSelectItems of one fully specified item.
    std::function<HRESULT(PCIDLIST_ABSOLUTE list)> open_and_select;
};

const RevealApi& system_reveal_api();

// Opens the item's folder with the item selected; an item the shell cannot be given by name (one whose
// path Win32 reads as another, "Music " as "Music") is shown by way of the nearest folder above it that
// it reads as itself. The error is the text for the error box.
Result<void> reveal_in_explorer(PlatformPathView path, const RevealApi& api = system_reveal_api());

// The support page's address: https, the host the build names, path "/" and fragment "#support".
std::wstring support_page_address();

// The signature of ShellExecuteW, so tests can see what would be opened without a browser.
using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);

// Opens the support page in the default browser; whether one opened is not reported.
void open_support_page(HWND owner, ShellExecuteFn open = &ShellExecuteW);

}  // namespace vesk::shell

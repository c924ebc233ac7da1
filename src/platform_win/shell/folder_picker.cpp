#include "platform_win/shell/folder_picker.h"

#include <shobjidl.h>

#include "core/unicode.h"
#include "platform_win/fs_win/fs_api.h"
#include "platform_win/fs_win/path_forms.h"
#include "platform_win/fs_win/win_text.h"
#include "platform_win/shell/com_ptr.h"

namespace vesk {
namespace {

void open_dialog_at(IFileOpenDialog& dialog, const PlatformPath& start) {
    const std::wstring folder = absolute_display_units(start);
    if (folder.empty() || !system_fs_api().is_directory(to_extended_path(folder))) return;
    IShellItem* raw = nullptr;
    const HRESULT hr =
        SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(&raw));
    const com_ptr<IShellItem> item(raw);
    // SetFolder, unlike SetDefaultFolder, wins over the folder the dialog remembers.
    if (SUCCEEDED(hr) && item) (void)dialog.SetFolder(item.get());
}

}  // namespace

std::optional<PlatformPath> pick_folder(HWND owner, std::string_view title,
                                        const std::optional<PlatformPath>& start) {
    IFileOpenDialog* raw_dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_ALL, IID_IFileOpenDialog,
                                reinterpret_cast<void**>(&raw_dialog))))
        return std::nullopt;
    const com_ptr<IFileOpenDialog> dialog(raw_dialog);
    if (!dialog) return std::nullopt;

    FILEOPENDIALOGOPTIONS options = 0;
    if (FAILED(dialog.get()->GetOptions(&options))) return std::nullopt;
    if (FAILED(dialog.get()->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST)))
        return std::nullopt;
    (void)dialog.get()->SetTitle(utf8_to_utf16<wchar_t>(title).c_str());
    if (start) open_dialog_at(*dialog.get(), *start);

    if (FAILED(dialog.get()->Show(owner))) return std::nullopt;  // a cancel as well
    IShellItem* raw_result = nullptr;
    const HRESULT got = dialog.get()->GetResult(&raw_result);
    const com_ptr<IShellItem> result(raw_result);
    if (FAILED(got) || !result) return std::nullopt;

    PWSTR raw_name = nullptr;
    const HRESULT named = result.get()->GetDisplayName(SIGDN_FILESYSPATH, &raw_name);
    const unique_co_text name(raw_name);
    if (FAILED(named) || !name || *name.get() == L'\0') return std::nullopt;
    return PlatformPath(name.get());
}

}  // namespace vesk

/*
 * Runs the system's open dialog as a folder picker and turns the choice into a path. pick_folder
 * sets options, title and starting folder before the modal Show, and asks for a result only after
 * Show succeeds. A starting folder that can't be used is ignored, while a failure in the options
 * or the result ends in nullopt. The dialog is a COM object, so the calling thread must have COM
 * initialized.
 */
#include "platform_win/shell/folder_picker.h"

#include <shobjidl.h>

#include "core/unicode.h"
#include "platform_win/fs_rules/path_forms.h"
#include "platform_win/fs_win/fs_api.h"
#include "platform_win/fs_win/win_text.h"
#include "platform_win/shell/com_ptr.h"

namespace vesk::shell {

using fs::absolute_display_units;
using fs::system_fs_api;
using fs::to_extended_path;

namespace {

void open_dialog_at(IFileOpenDialog& dialog, const PlatformPath& start) {
    const std::wstring folder = absolute_display_units(start);
    // The extended form serves this check only; the shell is given the display form.
    if (folder.empty() || !system_fs_api().is_directory(to_extended_path(folder))) return;
    com_ptr<IShellItem> item;
    const HRESULT hr = SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_IShellItem, item.put_void());
    // SetFolder, unlike SetDefaultFolder, wins over the folder the dialog remembers.
    if (SUCCEEDED(hr) && item) (void)dialog.SetFolder(item.get());
}

}  // namespace

std::optional<PlatformPath> pick_folder(HWND owner, std::string_view title,
                                        const std::optional<PlatformPath>& start) {
    com_ptr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_ALL, IID_IFileOpenDialog,
                                dialog.put_void())))
        return std::nullopt;
    if (!dialog) return std::nullopt;

    FILEOPENDIALOGOPTIONS options = 0;
    if (FAILED(dialog->GetOptions(&options))) return std::nullopt;
    // SetOptions replaces the whole set, so the flags are added to the ones just read.
    // FOS_FORCEFILESYSTEM keeps the choice to items that have the file-system path asked for
    // below.
    if (FAILED(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST)))
        return std::nullopt;
    (void)dialog->SetTitle(utf8_to_utf16<wchar_t>(title).c_str());
    if (start) open_dialog_at(*dialog.get(), *start);

    if (FAILED(dialog->Show(owner))) return std::nullopt;  // a cancel as well
    com_ptr<IShellItem> result;
    if (FAILED(dialog->GetResult(result.put())) || !result) return std::nullopt;

    unique_co_text name;  // freed even when the call fails
    const HRESULT named = result->GetDisplayName(SIGDN_FILESYSPATH, name.put());
    if (FAILED(named) || !name || *name.get() == L'\0') return std::nullopt;
    return PlatformPath(name.get());
}

}  // namespace vesk::shell

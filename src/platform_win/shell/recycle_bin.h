#pragma once
// The shell's part of moving an item to the Recycle Bin: the file operation, and the check that the item
// is gone. The window's part (protection, confirmation, the tree) is ui/recycle.h.

#include <windows.h>

#include <shobjidl.h>

#include <functional>
#include <optional>
#include <string>

#include "core/platform_path.h"
#include "core/result.h"
#include "platform_win/fs_win/fs_api.h"

namespace vesk::shell {

using fs::FileIdentity;

#ifndef FOFX_RECYCLEONDELETE
#define FOFX_RECYCLEONDELETE 0x00080000
#endif

// No shell confirmation (the window asked already), undo through the Recycle Bin, no shell error
// dialogs, but the shell's warning when the item would be deleted for good.
inline constexpr DWORD RECYCLE_OPERATION_FLAGS =
    FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI | FOF_WANTNUKEWARNING | FOFX_RECYCLEONDELETE;
// The same for SHFileOperationW, which knows no FOFX_ flags.
inline constexpr FILEOP_FLAGS LEGACY_RECYCLE_FLAGS =
    FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_WANTNUKEWARNING;

// The system calls of a move, so that tests can stand in for the shell.
struct RecycleApi {
    // CoCreateInstance of the file operation object.
    std::function<HRESULT(IFileOperation**)> create_operation;
    // SHCreateItemFromParsingName.
    std::function<HRESULT(const wchar_t* path, IShellItem**)> create_item;
    // SHFileOperationW(FO_DELETE) of one double-NUL-terminated path; its result, and whether any
    // operation was aborted.
    std::function<int(HWND owner, const wchar_t* from, FILEOP_FLAGS flags, bool& aborted)> delete_to_bin;
    // The attributes of a path without following a link; 0 when something is there, else the error.
    std::function<DWORD(const wchar_t* extended_path)> query_item;
    // The file-system object at a path, links followed; nothing when it cannot be opened.
    std::function<std::optional<FileIdentity>(const wchar_t* extended_path)> identify;
};

const RecycleApi& system_recycle_api();

// Moves the item to the Recycle Bin through IFileOperation, owned by `owner`. Where the file operation
// is not implemented (Wine), SHFileOperationW does the same move. Nothing is handed to the shell unless
// the path it acts on is the item's own, unit for unit. Succeeds only when the item is verifiably gone;
// the error is the text of the error box.
Result<void> move_to_recycle_bin(HWND owner, PlatformPathView path,
                                 const RecycleApi& api = system_recycle_api());

// Whether anything is at the path, links followed. Only "not found" counts as absent: an item the
// system will not let us look at is still there.
bool item_exists(PlatformPathView path);

}  // namespace vesk::shell

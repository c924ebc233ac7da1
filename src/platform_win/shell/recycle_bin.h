#pragma once
// The shell's part of moving an item to the Recycle Bin: the file operation, and the check that the
// confirmed object is gone. Which object that is, is recycle_target.h's; the window's part (protection,
// confirmation, the tree) is ui/recycle.h.

#include <windows.h>

#include <shobjidl.h>

#include "core/result.h"
#include "platform_win/shell/recycle_api.h"
#include "platform_win/shell/recycle_target.h"
#include "ui/window_host.h"

namespace vesk::shell {

#ifndef FOFX_RECYCLEONDELETE
#define FOFX_RECYCLEONDELETE 0x00080000
#endif

// No shell confirmation (the window asked already), undo through the Recycle Bin, no shell error
// dialogs, but the shell's warning when the item would be deleted for good.
inline constexpr DWORD RECYCLE_OPERATION_FLAGS =
    FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI | FOF_WANTNUKEWARNING | FOFX_RECYCLEONDELETE;
// The same for SHFileOperationW, which knows no FOFX_ flags. The warning must stay: without it, an
// item the Recycle Bin can't take is deleted for good without a word (so Wine does when its trash
// fails). Its question whether to delete the item for good is asked with No as the default answer.
inline constexpr FILEOP_FLAGS LEGACY_RECYCLE_FLAGS =
    FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_WANTNUKEWARNING;

// Moves the item to the Recycle Bin through IFileOperation, owned by `owner`, when the object at its
// path is still `confirmed` and the item can be named to the shell (identify_recycle_item). Where the
// file operation is not implemented (Wine), SHFileOperationW does the same move. Nothing is ever deleted
// for good by the file operation: an item it would not recycle is left where it is. Succeeds only when
// the confirmed object is verifiably gone from the path; the error is the text of the error box.
Result<void> move_to_recycle_bin(HWND owner, const ui::RecycleItem& item, const FileIdentity& confirmed,
                                 const RecycleApi& api = system_recycle_api());

}  // namespace vesk::shell

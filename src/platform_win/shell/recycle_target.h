#pragma once
// Which object a move to the Recycle Bin acts on. The shell parses the path it is handed as every
// Win32 call does and acts on whatever that names, which need not be the item the user confirmed: a
// device for "com1", a case twin for a name that is gone, a link's target. So before the shell is
// handed a path, the path must name the item as it was listed, and the object there must be the item
// itself and the one the user was asked about; after the move, that object (not a namesake) must be gone.

#include <string>

#include "core/native_path.h"
#include "core/result.h"
#include "platform_win/shell/recycle_api.h"
#include "ui/window_host.h"

namespace vesk::shell {

// Whether the item can be handed to the shell as it is named: every name on the way can stand in a
// Win32 path as it is, a name that may stand for several on disk is the only one of its kind in its
// folder, the path is not read as another, and the object at it is the item itself, not a link; then
// that object's identity. Otherwise the refusal, marked when nothing is at the path.
Result<FileIdentity, ui::RecycleRefusal> identify_recycle_item(const ui::RecycleItem& item,
                                                               const RecycleApi& api = system_recycle_api());

// Whether the object `identity` is still at the path, a link examined itself. Only "not found" or
// another object there counts as absent: an item the system will not let us look at is still there.
bool item_exists(PlatformPathView path, const FileIdentity& identity,
                 const RecycleApi& api = system_recycle_api());

// After the shell's move: success when the object `identity` is no longer at the extended path;
// otherwise the failure text for `full_path`.
Result<void> verify_gone(const std::string& full_path, const std::wstring& extended_path,
                         const FileIdentity& identity, const RecycleApi& api);

}  // namespace vesk::shell

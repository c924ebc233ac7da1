#pragma once
// The shell's actions on one item of the window: its context menu, opening it with its program, the
// clipboard and the properties sheet.

#include <windows.h>

#include <span>

#include "core/native_path.h"
#include "core/result.h"
#include "ui/item_shell.h"
#include "ui/window_host.h"

namespace vesk::shell {

// The menu at the client point; grayed entries can't be chosen. The chosen id, 0 when dismissed.
std::uint32_t show_item_menu(HWND window, std::int32_t x, std::int32_t y,
                             std::span<const ui::ItemMenuEntry> entries);

// The item's default verb (its program) through its ID list, so no part of its name can be read as a
// verb or an argument; refused like a move to the Recycle Bin where the path names another object.
Result<void> open_with_default_program(HWND owner, const ui::RecycleItem& item);

// The text as CF_UNICODETEXT, unit for unit.
Result<void> copy_to_clipboard(HWND owner, PlatformPathView text);

// The shell's properties sheet of the item, refused as open_with_default_program refuses.
Result<void> show_item_properties(HWND owner, const ui::RecycleItem& item);

}  // namespace vesk::shell

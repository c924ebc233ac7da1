/*
 * Hands single items and text to the Windows shell and returns failures as text. Opening and the
 * properties sheet both pass through nameable first, which applies the Recycle Bin's identity
 * check to the path before the shell sees it. The menu only reports an id, leaving the action to
 * the caller, and the clipboard copy takes its text unchecked. Menu handles and clipboard memory
 * stay in owning wrappers until another owner takes them, so the early returns free them.
 */
#include "platform_win/shell/item_actions.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "core/escaped_text.h"
#include "core/unicode.h"
#include "platform_win/shell/com_ptr.h"
#include "platform_win/shell/context_menu.h"
#include "platform_win/shell/recycle_target.h"
#include "platform_win/system/system_error_text.h"

namespace vesk::shell {
namespace {

using sys::windows_error_text;

struct global_traits {
    using pointer = HGLOBAL;
    static constexpr HGLOBAL invalid() noexcept { return nullptr; }
    static void close(HGLOBAL memory) noexcept { GlobalFree(memory); }
};
using unique_global = unique_resource<global_traits>;

// The same rules as a move to the Recycle Bin: every name on the way stands in a Win32 path as it is,
// the path is not read as another, and the object there is the item itself.
Result<void> nameable(const ui::RecycleItem& item) {
    const auto found = identify_recycle_item(item);
    if (found) return {};
    const std::string shown = escape_controls(path_to_text(item.path));
    if (found.error().item_gone) return Error{"\"" + shown + "\" is no longer there."};
    return Error{"Vesk doesn't hand \"" + shown +
                 "\" to the shell: it is a link, or Windows would read its path as another object."};
}

}  // namespace

std::uint32_t show_item_menu(HWND window, std::int32_t x, std::int32_t y,
                             std::span<const ui::ItemMenuEntry> entries) {
    unique_menu menu(CreatePopupMenu());
    if (!menu) return 0;
    for (const ui::ItemMenuEntry& e : entries) {
        if (e.separator_before && !AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr)) return 0;
        std::wstring label = utf8_to_utf16<wchar_t>(e.label);
        // The tab puts the shortcut in the menu's right-hand column; it is display text and binds
        // no key.
        if (!e.shortcut.empty()) label += L"\t" + utf8_to_utf16<wchar_t>(e.shortcut);
        const UINT flags = MF_STRING | (e.enabled ? MF_ENABLED : MF_GRAYED);
        if (!AppendMenuW(menu.get(), flags, e.id, label.c_str())) return 0;
    }
    return track_popup_menu(window, x, y, menu.release());
}

Result<void> open_with_default_program(HWND owner, const ui::RecycleItem& item) {
    if (auto ok = nameable(item); !ok) return ok;
    unique_co_id_list list;
    const HRESULT parsed = SHParseDisplayName(item.path.c_str(), nullptr, list.put(), 0, nullptr);
    if (FAILED(parsed) || !list)
        return Error{"The shell couldn't find it: " + windows_error_text(static_cast<std::uint32_t>(parsed))};
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // lpVerb stays null, which selects the default verb. SEE_MASK_FLAG_NO_UI stops the shell's own
    // error box, so the returned error is the report of a failure.
    info.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpIDList = list.get();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        return Error{"The shell couldn't open it: " + windows_error_text(GetLastError())};
    return {};
}

Result<void> copy_to_clipboard(HWND owner, PlatformPathView text) {
    // One unit more for the terminator that CF_UNICODETEXT needs: "ab" takes 3 units, 6 bytes. The
    // view need not end in a NUL, so the copy below writes it separately.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    unique_global memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) return Error{windows_error_text(GetLastError())};
    void* data = GlobalLock(memory.get());
    if (!data) return Error{windows_error_text(GetLastError())};
    std::memcpy(data, text.data(), text.size() * sizeof(wchar_t));
    static_cast<wchar_t*>(data)[text.size()] = L'\0';
    GlobalUnlock(memory.get());
    // Another program may hold the clipboard for a moment.
    BOOL opened = FALSE;
    // Five tries with 20 ms after each failed one, so a blocked clipboard holds the calling thread
    // for about 100 ms.
    for (int attempt = 0; attempt < 5 && !(opened = OpenClipboard(owner)); ++attempt) Sleep(20);
    if (!opened)
        return Error{"The clipboard is in use by another program: " + windows_error_text(GetLastError())};
    // EmptyClipboard must come first: it frees the old content and makes the opener the
    // clipboard's owner. If SetClipboardData then fails, the old content is already gone, and the
    // memory is still ours to free.
    const bool set = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory.get()) != nullptr;
    // Read before CloseClipboard, which could overwrite it.
    const DWORD error = GetLastError();
    CloseClipboard();
    if (!set) return Error{windows_error_text(error)};
    (void)memory.release();  // the clipboard owns it now
    return {};
}

Result<void> show_item_properties(HWND owner, const ui::RecycleItem& item) {
    if (auto ok = nameable(item); !ok) return ok;
    // Cleared so that a code left by an earlier call isn't reported as this one's; a 0 that
    // remains selects the message without system text.
    SetLastError(0);
    if (SHObjectProperties(owner, SHOP_FILEPATH, item.path.c_str(), nullptr)) return {};
    const DWORD error = GetLastError();
    return Error{
        "The shell couldn't show its properties sheet" +
        (error != 0 ? ": " + windows_error_text(error) : std::string(": this system's shell has none."))};
}

}  // namespace vesk::shell

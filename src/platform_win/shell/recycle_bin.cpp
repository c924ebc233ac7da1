#include "platform_win/shell/recycle_bin.h"

#include <shellapi.h>

#include "platform_win/fs_win/handles.h"
#include "platform_win/fs_rules/path_forms.h"
#include "platform_win/fs_win/win_text.h"
#include "platform_win/shell/com_ptr.h"
#include "platform_win/system/system_error_text.h"
#include "ui/recycle.h"

namespace vesk::shell {

using fs::absolute_display_units;
using fs::path_as_windows_reads;
using fs::system_fs_api;
using fs::to_extended_path;
using fs::unique_file;
using fs::WidePath;
using sys::windows_error_text;
using ui::recycle_cancelled_text;
using ui::recycle_failure_text;
using ui::RECYCLE_STEP_CONFIGURE;
using ui::RECYCLE_STEP_OPEN;
using ui::RECYCLE_STEP_PERFORM;
using ui::RECYCLE_STEP_QUEUE;
using ui::RECYCLE_STEP_START;
using ui::RECYCLE_STEP_VERIFY;
using ui::recycle_unnameable_text;

namespace {

bool is_not_found(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// SHFileOperationW still answers with some codes of its own from before Win32; those have no system
// text, or a wrong one.
bool is_legacy_shell_code(int code) {
    return (code >= 0x71 && code <= 0x88) || code == 0xB7 || code == 0x402 || code >= 0x10000;
}

Error failure(const std::string& full, std::string_view step, HRESULT hr) {
    const std::string error = windows_error_text(static_cast<std::uint32_t>(hr));
    return Error{recycle_failure_text(full, step, error)};
}

Error failure(const std::string& full, std::string_view step) {
    return Error{recycle_failure_text(full, step, std::nullopt)};
}

// Whatever the shell answered, the move counts only when nothing is left at the path (a link is
// examined itself, not its target).
Result<void> verify_gone(const std::string& full, const WidePath& extended, const RecycleApi& api) {
    const DWORD error = api.query_item(extended.c_str());
    if (error != 0 && is_not_found(error)) return {};
    if (error == 0) return failure(full, RECYCLE_STEP_VERIFY);
    return Error{recycle_failure_text(full, RECYCLE_STEP_VERIFY, windows_error_text(error))};
}

// Whether the shell item stands for the confirmed path: its own file-system path is the same, or
// differs only in case (the shell spells names as the disk does) and leads to the same object.
Result<void> check_item_path(IShellItem& item, const std::wstring& wide, const std::string& full,
                             const RecycleApi& api) {
    unique_co_text shown;  // freed even when the call fails
    const HRESULT hr = item.GetDisplayName(SIGDN_FILESYSPATH, shown.put());
    if (FAILED(hr) || !shown) return failure(full, RECYCLE_STEP_OPEN, FAILED(hr) ? hr : E_UNEXPECTED);
    const std::wstring shell_path(shown.get());
    if (shell_path == wide) return {};
    const bool same_but_case =
        shell_path.size() == wide.size() &&
        CompareStringOrdinal(shell_path.c_str(), static_cast<int>(shell_path.size()), wide.c_str(),
                             static_cast<int>(wide.size()), TRUE) == CSTR_EQUAL;
    if (same_but_case) {
        const auto ours = api.identify(to_extended_path(wide).c_str());
        if (ours && ours == api.identify(to_extended_path(shell_path).c_str())) return {};
    }
    return Error{recycle_unnameable_text(full, path_to_text(shell_path))};
}

Result<void> move_with_legacy_call(HWND owner, const std::string& full, const std::wstring& wide,
                                   const WidePath& extended, const RecycleApi& api) {
    std::wstring from = wide;
    from.push_back(L'\0');  // a list of paths, ended by an empty one
    bool aborted = false;
    const int result = api.delete_to_bin(owner, from.c_str(), LEGACY_RECYCLE_FLAGS, aborted);
    constexpr int DE_OPCANCELLED = 0x75;
    if (aborted || result == DE_OPCANCELLED || result == ERROR_CANCELLED)
        return Error{recycle_cancelled_text(full)};
    if (result != 0) {
        std::optional<std::string> error;
        if (!is_legacy_shell_code(result)) error = windows_error_text(static_cast<std::uint32_t>(result));
        return Error{recycle_failure_text(full, RECYCLE_STEP_PERFORM, error)};
    }
    return verify_gone(full, extended, api);
}

}  // namespace

const RecycleApi& system_recycle_api() {
    static const RecycleApi api{
        [](IFileOperation** out) {
            return CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_IFileOperation,
                                    reinterpret_cast<void**>(out));
        },
        [](const wchar_t* path, IShellItem** out) {
            return SHCreateItemFromParsingName(path, nullptr, IID_IShellItem, reinterpret_cast<void**>(out));
        },
        [](HWND owner, const wchar_t* from, FILEOP_FLAGS flags, bool& aborted) {
            SHFILEOPSTRUCTW op{};
            op.hwnd = owner;
            op.wFunc = FO_DELETE;
            op.pFrom = from;
            op.fFlags = flags;
            const int result = SHFileOperationW(&op);
            aborted = op.fAnyOperationsAborted != FALSE;
            return result;
        },
        [](const wchar_t* extended_path) -> DWORD {
            if (GetFileAttributesW(extended_path) != INVALID_FILE_ATTRIBUTES) return 0;
            const DWORD error = GetLastError();
            return error == 0 ? ERROR_GEN_FAILURE : error;
        },
        [](const wchar_t* extended_path) { return system_fs_api().identity(extended_path); },
    };
    return api;
}

Result<void> move_to_recycle_bin(HWND owner, PlatformPathView path, const RecycleApi& api) {
    // The shell gets the absolute display form only; file-system calls get the extended form.
    const std::wstring wide = absolute_display_units(path);
    const std::string full = path_to_text(wide);  // for the messages only
    const WidePath extended = to_extended_path(wide);
    // The shell parses the path like any Win32 call. Where that reads another path ("Music " as
    // "Music"), it would move whatever that path names, so nothing is handed to it.
    if (const WidePath read = path_as_windows_reads(wide); read != wide)
        return Error{recycle_unnameable_text(full, path_to_text(read))};

    com_ptr<IFileOperation> operation;
    HRESULT hr = api.create_operation(operation.put());
    if (hr == E_NOTIMPL) return move_with_legacy_call(owner, full, wide, extended, api);
    if (FAILED(hr)) return failure(full, RECYCLE_STEP_START, hr);
    if (!operation) return failure(full, RECYCLE_STEP_START);

    (void)operation->SetOwnerWindow(owner);  // without an owner the shell's UI is merely unowned
    hr = operation->SetOperationFlags(RECYCLE_OPERATION_FLAGS);
    if (hr == E_NOTIMPL) {
        operation.reset();
        return move_with_legacy_call(owner, full, wide, extended, api);
    }
    if (FAILED(hr)) return failure(full, RECYCLE_STEP_CONFIGURE, hr);

    com_ptr<IShellItem> item;
    hr = api.create_item(wide.c_str(), item.put());
    if (FAILED(hr)) return failure(full, RECYCLE_STEP_OPEN, hr);
    if (!item) return failure(full, RECYCLE_STEP_OPEN);
    if (Result<void> same = check_item_path(*item.get(), wide, full, api); !same) return same;

    hr = operation->DeleteItem(item.get(), nullptr);
    if (FAILED(hr)) return failure(full, RECYCLE_STEP_QUEUE, hr);
    hr = operation->PerformOperations();
    if (FAILED(hr)) return failure(full, RECYCLE_STEP_PERFORM, hr);

    BOOL aborted = FALSE;
    if (SUCCEEDED(operation->GetAnyOperationsAborted(&aborted)) && aborted)
        return Error{recycle_cancelled_text(full)};
    return verify_gone(full, extended, api);
}

bool item_exists(PlatformPathView path) {
    if (path.empty()) return false;
    const WidePath extended = to_extended_path(absolute_display_units(path));
    // Opening without access rights follows links and works on folders with backup semantics.
    const unique_file handle(CreateFileW(extended.c_str(), 0,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (handle) return true;
    return !is_not_found(GetLastError());
}

}  // namespace vesk::shell

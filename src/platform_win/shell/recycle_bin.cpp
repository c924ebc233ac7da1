#include "platform_win/shell/recycle_bin.h"

#include "platform_win/fs_rules/path_forms.h"
#include "platform_win/fs_win/win_text.h"
#include "platform_win/shell/com_ptr.h"
#include "platform_win/system/system_error_text.h"
#include "ui/recycle.h"

namespace vesk::shell {

using fs::absolute_display_units;
using fs::to_extended_path;
using sys::windows_error_text;
using ui::recycle_cancelled_text;
using ui::recycle_failure_text;
using ui::RECYCLE_STEP_CONFIGURE;
using ui::RECYCLE_STEP_OPEN;
using ui::RECYCLE_STEP_PERFORM;
using ui::RECYCLE_STEP_QUEUE;
using ui::RECYCLE_STEP_START;
using ui::recycle_unnameable_text;

namespace {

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

// Watches the delete of the one item: the file operation says, just before it, whether it will recycle
// the item, and stops when told not to go on. An item it would delete for good is not deleted.
class RecycleOnlySink final : public IFileOperationProgressSink {
public:
    bool refused_permanent_delete = false;

    HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem*) override {
        if (flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) return S_OK;
        refused_permanent_delete = true;
        return E_ABORT;  // ends this delete and every one after it
    }

    // Lives on the caller's stack, for the one operation.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IFileOperationProgressSink) {
            *out = static_cast<IFileOperationProgressSink*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE StartOperations() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD, IShellItem*, HRESULT, IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT,
                                          IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResetTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PauseTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResumeTimer() override { return S_OK; }
};

// Whether the shell item stands for the confirmed object: its own file-system path is the same, or
// differs only in case (the shell spells the folders above as the disk does) and leads to the same
// object.
Result<void> check_item_path(IShellItem& item, const std::wstring& wide, const std::string& full,
                             const FileIdentity& confirmed, const RecycleApi& api) {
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
        const auto there = api.examine(to_extended_path(shell_path).c_str());
        if (there && there.value().identity == confirmed) return {};
    }
    return Error{recycle_unnameable_text(full, path_to_text(shell_path))};
}

Result<void> move_with_legacy_call(HWND owner, const std::string& full, const std::wstring& wide,
                                   const std::wstring& extended, const FileIdentity& confirmed,
                                   const RecycleApi& api) {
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
    return verify_gone(full, extended, confirmed, api);
}

}  // namespace

Result<void> move_to_recycle_bin(HWND owner, const ui::RecycleItem& item, const FileIdentity& confirmed,
                                 const RecycleApi& api) {
    const std::wstring wide = absolute_display_units(item.path);
    const std::string full = path_to_text(wide);  // for the messages only
    const std::wstring extended = to_extended_path(wide);

    // The object at the path the shell will act on, just before it acts: the item as it was checked
    // before the question, and still the object the user confirmed.
    const Result<FileIdentity, ui::RecycleRefusal> now = identify_recycle_item(item, api);
    if (!now) return Error{now.error().message};
    if (now.value() != confirmed) return Error{ui::recycle_changed_text(full)};

    com_ptr<IFileOperation> operation;
    HRESULT hr = api.create_operation(operation.put());
    if (hr == E_NOTIMPL) return move_with_legacy_call(owner, full, wide, extended, confirmed, api);
    if (FAILED(hr)) return failure(full, RECYCLE_STEP_START, hr);
    if (!operation) return failure(full, RECYCLE_STEP_START);

    (void)operation->SetOwnerWindow(owner);  // without an owner the shell's UI is merely unowned
    hr = operation->SetOperationFlags(RECYCLE_OPERATION_FLAGS);
    if (hr == E_NOTIMPL) {
        operation.reset();
        return move_with_legacy_call(owner, full, wide, extended, confirmed, api);
    }
    if (FAILED(hr)) return failure(full, RECYCLE_STEP_CONFIGURE, hr);

    com_ptr<IShellItem> shell_item;
    hr = api.create_item(wide.c_str(), shell_item.put());
    if (FAILED(hr)) return failure(full, RECYCLE_STEP_OPEN, hr);
    if (!shell_item) return failure(full, RECYCLE_STEP_OPEN);
    if (Result<void> same = check_item_path(*shell_item.get(), wide, full, confirmed, api); !same)
        return same;

    RecycleOnlySink sink;
    hr = operation->DeleteItem(shell_item.get(), &sink);
    if (FAILED(hr)) return failure(full, RECYCLE_STEP_QUEUE, hr);
    hr = operation->PerformOperations();
    if (sink.refused_permanent_delete) return Error{ui::recycle_permanent_text(full)};
    if (FAILED(hr)) return failure(full, RECYCLE_STEP_PERFORM, hr);

    BOOL aborted = FALSE;
    if (SUCCEEDED(operation->GetAnyOperationsAborted(&aborted)) && aborted)
        return Error{recycle_cancelled_text(full)};
    return verify_gone(full, extended, confirmed, api);
}

}  // namespace vesk::shell

/*
 * Lets a test play the shell's part in a delete without touching a disk. Result fields are set
 * beforehand; the code under test then sets flags, queues an item with its sink and performs, and
 * the fake keeps the arguments and the order of those calls. Performing ties the pieces together:
 * it puts the stored item before the stored sink, and runs the test's callback only if the sink
 * agrees and the configured result is a success. Methods outside that path answer E_NOTIMPL and
 * leave no record.
 */
#pragma once
// Stand-ins for the shell's file operation and item objects: every method answers as configured and
// records its call; the reference counts show whether everything handed out was released.

#include <windows.h>

#include <sherrors.h>
#include <shobjidl.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace vesk::testing {

// Counts references but never deletes itself. The count starts at 1 because whoever hands the
// object out does not call AddRef, so balanced use ends at 0. The count is unsigned: one Release
// too many wraps to a huge number, which a check for 0 catches as well as a missing Release.
template <class Interface>
class FakeUnknown : public Interface {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }  // lives on the test's stack
    // COM wants the out pointer null on failure, so that a caller never holds a stale pointer.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG refs = 1;  // the reference handed out
};

class FakeShellItem : public FakeUnknown<IShellItem> {
public:
    std::wstring path;
    HRESULT display = S_OK;

    HRESULT STDMETHODCALLTYPE BindToHandler(IBindCtx*, REFGUID, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetParent(IShellItem**) override { return E_NOTIMPL; }
    // Answers SIGDN_FILESYSPATH with `path`, or fails with `display`.
    HRESULT STDMETHODCALLTYPE GetDisplayName(SIGDN kind, LPWSTR* out) override {
        *out = nullptr;
        if (kind != SIGDN_FILESYSPATH) return E_NOTIMPL;
        if (FAILED(display)) return display;
        // One extra unit for the terminator, counted in bytes: C:\dir\f.txt has 12 units, so 13 *
        // 2 = 26 bytes. The buffer comes from CoTaskMemAlloc because callers of GetDisplayName
        // free it with CoTaskMemFree.
        const std::size_t bytes = (path.size() + 1) * sizeof(wchar_t);
        *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        if (!*out) return E_OUTOFMEMORY;
        std::memcpy(*out, path.c_str(), bytes);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAttributes(SFGAOF, SFGAOF*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Compare(IShellItem*, SICHINTF, int*) override { return E_NOTIMPL; }
};

class FakeFileOperation : public FakeUnknown<IFileOperation> {
public:
    HRESULT set_owner = S_OK, set_flags = S_OK, delete_item = S_OK, perform = S_OK, aborted_call = S_OK;
    BOOL aborted = FALSE;
    std::vector<std::string> calls;
    DWORD flags = 0;
    // Borrowed, like the sink: stored without AddRef, so it may be used only while the item lives.
    IShellItem* deleted = nullptr;
    IFileOperationProgressSink* sink = nullptr;  // handed with the item
    // What the operation tells the sink before the delete: the item is recycled (or deleted for good).
    DWORD pre_delete_flags = TSF_DELETE_RECYCLE_IF_POSSIBLE;
    std::function<void()> on_perform;  // the move itself, when PerformOperations gets that far

    HRESULT STDMETHODCALLTYPE Advise(IFileOperationProgressSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetOperationFlags(DWORD f) override {
        calls.push_back("flags");
        flags = f;
        return set_flags;
    }
    HRESULT STDMETHODCALLTYPE SetProgressMessage(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetProgressDialog(IOperationsProgressDialog*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetProperties(IPropertyChangeArray*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetOwnerWindow(HWND) override {
        calls.push_back("owner");
        return set_owner;
    }
    HRESULT STDMETHODCALLTYPE ApplyPropertiesToItem(IShellItem*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ApplyPropertiesToItems(IUnknown*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RenameItem(IShellItem*, LPCWSTR, IFileOperationProgressSink*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RenameItems(IUnknown*, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MoveItem(IShellItem*, IShellItem*, LPCWSTR,
                                       IFileOperationProgressSink*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE MoveItems(IUnknown*, IShellItem*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyItem(IShellItem*, IShellItem*, LPCWSTR,
                                       IFileOperationProgressSink*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CopyItems(IUnknown*, IShellItem*) override { return E_NOTIMPL; }
    // Only queues; nothing moves before PerformOperations. The arguments are kept even when
    // delete_item is a failure, and a second call replaces the first item.
    HRESULT STDMETHODCALLTYPE DeleteItem(IShellItem* item, IFileOperationProgressSink* item_sink) override {
        calls.push_back("delete");
        deleted = item;
        sink = item_sink;
        return delete_item;
    }
    HRESULT STDMETHODCALLTYPE DeleteItems(IUnknown*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE NewItem(IShellItem*, DWORD, LPCWSTR, LPCWSTR,
                                      IFileOperationProgressSink*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE PerformOperations() override {
        calls.push_back("perform");
        // As the shell does: a sink that fails the delete stops it, and the operation counts as aborted.
        if (sink && deleted && FAILED(sink->PreDeleteItem(pre_delete_flags, deleted))) {
            aborted = TRUE;
            return COPYENGINE_E_USER_CANCELLED;
        }
        // A preset `aborted` does not stop the callback, so a test can have the object gone and
        // the operation still reported as aborted.
        if (SUCCEEDED(perform) && on_perform) on_perform();
        return perform;
    }
    // The flag and the result are independent: `*out` is written even when aborted_call is a
    // failure.
    HRESULT STDMETHODCALLTYPE GetAnyOperationsAborted(BOOL* out) override {
        calls.push_back("aborted?");
        *out = aborted;
        return aborted_call;
    }
};

}  // namespace vesk::testing

#pragma once
// The system calls of a move to the Recycle Bin, as a seam, so that tests can stand in for the shell
// and for what the file system reports.

#include <windows.h>

#include <shobjidl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "platform_win/fs_win/fs_api.h"

namespace vesk::shell {

using fs::FileIdentity;

// What the system reports of the object at a path, opened without following a link.
struct ItemFacts {
    FileIdentity identity;
    std::uint32_t attributes = 0;   // FILE_ATTRIBUTE_* of the object itself
    std::uint32_t reparse_tag = 0;  // when it is a reparse point
    // The path of the object as the system resolves it (GetFinalPathNameByHandleW); empty when it
    // gives none.
    std::wstring final_path;
};

struct RecycleApi {
    // CoCreateInstance of the file operation object.
    std::function<HRESULT(IFileOperation**)> create_operation;
    // SHCreateItemFromParsingName.
    std::function<HRESULT(const wchar_t* path, IShellItem**)> create_item;
    // SHFileOperationW(FO_DELETE) of one double-NUL-terminated path; its result, and whether any
    // operation was aborted.
    std::function<int(HWND owner, const wchar_t* from, FILEOP_FLAGS flags, bool& aborted)> delete_to_bin;
    // The object at a path, a link examined itself; the system's error when it can't be opened.
    std::function<Result<ItemFacts, DWORD>(const wchar_t* extended_path)> examine;
    // The file-system object at a path, links followed; nothing when it cannot be opened.
    std::function<std::optional<FileIdentity>(const wchar_t* extended_path)> identify;
    // The names a folder lists, "." and ".." left out; the error that ended the listing.
    std::function<Result<std::vector<std::wstring>, DWORD>(const wchar_t* extended_folder)> list_names;
};

const RecycleApi& system_recycle_api();

}  // namespace vesk::shell

#include "platform_win/shell/recycle_api.h"

#include <shellapi.h>

#include <cwchar>

#include "platform_win/fs_win/handles.h"
#include "platform_win/shell/box_defaults.h"

namespace vesk::shell {
namespace {

using fs::system_fs_api;
using fs::unique_file;
using fs::unique_find;
using fs::WidePath;

DWORD last_error() {
    const DWORD error = GetLastError();
    return error == 0 ? ERROR_GEN_FAILURE : error;
}

// The path the system resolves the open object to, drive letter first; empty when it gives none.
std::wstring final_path_of(HANDLE file) {
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 3; ++attempt) {
        const DWORD n = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(n + 1);  // n is then the size needed, terminator included
    }
    return {};
}

Result<ItemFacts, DWORD> examine_item(const wchar_t* extended_path) {
    // No access rights are needed for what is read here; backup semantics open folders too, and a
    // reparse point is opened itself, not what it points to.
    const unique_file file(
        CreateFileW(extended_path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) return last_error();
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info)) return last_error();
    ItemFacts facts;
    facts.identity = {info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    facts.attributes = info.dwFileAttributes;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (GetFileInformationByHandleEx(file.get(), FileAttributeTagInfo, &tag, sizeof tag)) {
        facts.attributes |= tag.FileAttributes;
        if (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) facts.reparse_tag = tag.ReparseTag;
    }
    // Wine marks a link to a folder in the path's attributes only, not in the open handle's.
    const DWORD listed = GetFileAttributesW(extended_path);
    if (listed != INVALID_FILE_ATTRIBUTES) facts.attributes |= listed & FILE_ATTRIBUTE_REPARSE_POINT;
    facts.final_path = final_path_of(file.get());
    return facts;
}

Result<std::vector<std::wstring>, DWORD> list_folder_names(const wchar_t* extended_folder) {
    std::wstring pattern = extended_folder;
    if (pattern.empty() || pattern.back() != L'\\') pattern.push_back(L'\\');
    pattern.push_back(L'*');
    WIN32_FIND_DATAW data{};
    const unique_find find(
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
    std::vector<std::wstring> names;
    if (!find) {
        const DWORD error = last_error();
        if (error == ERROR_FILE_NOT_FOUND) return names;
        return error;
    }
    do {
        const std::wstring name(data.cFileName, wcsnlen(data.cFileName, MAX_PATH));
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find.get(), &data));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) return error == 0 ? ERROR_GEN_FAILURE : error;
    return names;
}

int delete_to_bin(HWND owner, const wchar_t* from, FILEOP_FLAGS flags, bool& aborted) {
    SHFILEOPSTRUCTW op{};
    op.hwnd = owner;
    op.wFunc = FO_DELETE;
    op.pFrom = from;
    op.fFlags = flags;
    // Where the item can't be recycled, the call asks whether to delete it for good instead (Wine:
    // "can't be sent to Trash. Do you want to delete it instead?"), with Yes as its default answer.
    const NoAsDefaultAnswer no_by_default;
    const int result = SHFileOperationW(&op);
    aborted = op.fAnyOperationsAborted != FALSE;
    return result;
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
        &delete_to_bin,
        &examine_item,
        [](const wchar_t* extended_path) { return system_fs_api().identity(extended_path); },
        &list_folder_names,
    };
    return api;
}

}  // namespace vesk::shell

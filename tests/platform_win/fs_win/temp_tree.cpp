/*
 * Builds a real folder tree on disk for a test and takes it down again. The constructor creates a
 * root folder with its own name below the temporary folder, the add methods create items under
 * that root from relative names, and the destructor passes the root to remove_tree. A failed setup
 * call throws with the system's error number, while removal ignores the results of its system
 * calls. Parents have to be added before what they hold, because each call creates just the last
 * name of its path.
 */
#include "temp_tree.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "platform_win/fs_rules/path_forms.h"

namespace vesk::testing {

using fs::to_extended_path;

namespace {

std::wstring extended(const std::wstring& path) {
    return to_extended_path(path);
}

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + " failed, error " + std::to_string(GetLastError()));
}

}  // namespace

TempTree::TempTree() {
    // Shared by the trees of one process; together with the process id it keeps names apart when
    // test programs run at once.
    static std::atomic<unsigned> counter{0};
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    check(length > 0 && length <= MAX_PATH, "GetTempPathW");
    // GetTempPathW ends its result with a backslash, so the name follows directly.
    root_ = std::wstring(temp, length) + L"vesk-fs-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(counter++);
    check(CreateDirectoryW(extended(root_).c_str(), nullptr), "CreateDirectoryW (tree root)");
}

TempTree::~TempTree() {
    remove_tree(root_);
}

std::wstring TempTree::path(const std::wstring& rel) const {
    return root_ + L"\\" + rel;
}

void TempTree::add_folder(const std::wstring& rel) const {
    check(CreateDirectoryW(extended(path(rel)).c_str(), nullptr), "CreateDirectoryW");
}

void TempTree::add_file(const std::wstring& rel, std::uint64_t size) const {
    HANDLE file = CreateFileW(extended(path(rel)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    check(file != INVALID_HANDLE_VALUE, "CreateFileW");
    std::vector<char> bytes(static_cast<std::size_t>(size), 'x');
    DWORD written = 0;
    // A size of 0 skips the write and leaves written at 0, so the check below still passes.
    const bool ok = size == 0 || WriteFile(file, bytes.data(), static_cast<DWORD>(size), &written, nullptr);
    // Closed before the check, since a throw would otherwise leak the handle.
    CloseHandle(file);
    check(ok && written == size, "WriteFile");
}

bool TempTree::add_folder_link(const std::wstring& rel, const std::wstring& target_rel,
                               unsigned long& error) const {
    constexpr DWORD ALLOW_UNPRIVILEGED = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    if (!CreateSymbolicLinkW(path(rel).c_str(), path(target_rel).c_str(),
                             SYMBOLIC_LINK_FLAG_DIRECTORY | ALLOW_UNPRIVILEGED)) {
        error = GetLastError();
        return false;
    }
    // Wine reports success without making the link.
    error = 0;
    // False together with error 0 marks this case, as opposed to a refusal with its code. The
    // attributes are those of the link itself, so the target need not exist.
    return GetFileAttributesW(extended(path(rel)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void remove_tree(const std::wstring& path) {
    const std::wstring ext = extended(path);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((ext + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = path + L"\\" + name;
            // A folder link carries both attributes. It goes through RemoveDirectoryW, which drops
            // the link and leaves the target's contents alone; recursing would empty the target.
            const bool folder = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
            const bool link = data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
            if (folder && !link) {
                remove_tree(child);
            } else if (folder) {
                RemoveDirectoryW(extended(child).c_str());
            } else {
                DeleteFileW(extended(child).c_str());
            }
        } while (FindNextFileW(find, &data));
        // The search handle keeps the folder open, so it must be closed before the folder itself
        // can go.
        FindClose(find);
    }
    RemoveDirectoryW(ext.c_str());
}

}  // namespace vesk::testing

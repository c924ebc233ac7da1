#pragma once
// A fresh folder in the temporary folder for one test, removed with what is left in it. Items are
// made and removed through verbatim paths, so names Windows would otherwise rewrite ("Music ") are
// made as they are spelt.
//
// Not the portable support/temp_folder.h: that one works through std::filesystem with ordinary
// paths, and Win32 drops a trailing space or dot from each name of a path that is not verbatim, so
// through it such a name could be neither made nor removed (remove_all would leave it behind). The
// shell's tests need exactly those names.

#include <windows.h>

#include <string>

namespace vesk::testing {

// "\\?\" before an absolute drive path: the system then takes every name as it is spelt.
inline std::wstring verbatim(const std::wstring& path) {
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return L"\\\\?\\" + path;
    return path;
}

class VerbatimFolder {
public:
    VerbatimFolder() {
        wchar_t base[MAX_PATH + 1] = {};
        const DWORD n = GetTempPathW(MAX_PATH + 1, base);
        static int counter = 0;
        path_ = std::wstring(base, n) + L"vesk-shell-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~VerbatimFolder() { remove(path_); }
    VerbatimFolder(const VerbatimFolder&) = delete;
    VerbatimFolder& operator=(const VerbatimFolder&) = delete;

    const std::wstring& path() const { return path_; }
    std::wstring path(const std::wstring& rel) const { return path_ + L"\\" + rel; }

    std::wstring add_file(const std::wstring& rel, const std::string& content) const {
        const std::wstring p = path(rel);
        const HANDLE h = CreateFileW(verbatim(p).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        CloseHandle(h);
        return p;
    }
    std::wstring add_folder(const std::wstring& rel) const {
        const std::wstring p = path(rel);
        CreateDirectoryW(verbatim(p).c_str(), nullptr);
        return p;
    }

private:
    static void remove(const std::wstring& folder) {
        WIN32_FIND_DATAW data;
        const HANDLE find = FindFirstFileW((verbatim(folder) + L"\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = data.cFileName;
                if (name == L"." || name == L"..") continue;
                const std::wstring p = folder + L"\\" + name;
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    remove(p);
                else
                    DeleteFileW(verbatim(p).c_str());
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
        RemoveDirectoryW(verbatim(folder).c_str());
    }

    std::wstring path_;
};

inline bool present(const std::wstring& path) {
    return GetFileAttributesW(verbatim(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace vesk::testing

#pragma once
// Helpers shared by the tests on real folders.

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

#include "core/file_system.h"
#include "platform_win/fs_rules/path_forms.h"

namespace vesk::testing {

// The cluster size of the volume holding `path`, as the system reports it.
inline std::uint32_t system_cluster_size(const std::wstring& path) {
    const std::wstring root = path.substr(0, 3);  // the tests' folders are on a drive: "C:\"
    DWORD sectors = 0, bytes = 0;
    if (!GetDiskFreeSpaceW(root.c_str(), &sectors, &bytes, nullptr, nullptr)) return 0;
    return sectors * bytes;
}

inline std::uint64_t rounded(std::uint64_t size, std::uint64_t cluster) {
    return (size + cluster - 1) / cluster * cluster;
}

// The folder beside the test executable that the build made: "link" (a folder symlink to "target")
// and "target" holding big.bin of 10000 bytes.
inline std::wstring link_fixture() {
    wchar_t exe[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe, length);
    return folder.substr(0, folder.rfind(L'\\')) + L"\\link-fixture";
}

// A listed entry with the path its file system makes for it from the listed folder.
struct ListedEntry : DirEntry {
    std::wstring path;
};

inline std::vector<ListedEntry> with_paths(const FileSystem& fs, const std::wstring& folder,
                                           std::vector<DirEntry> entries) {
    std::vector<ListedEntry> out;
    for (DirEntry& e : entries) {
        std::wstring path = entry_path(fs, folder, e);
        out.push_back(ListedEntry{std::move(e), std::move(path)});
    }
    return out;
}

template <class Entry>
std::map<std::string, Entry> by_name(const std::vector<Entry>& entries) {
    std::map<std::string, Entry> out;
    for (const auto& e : entries) out.emplace(e.name, e);
    return out;
}

}  // namespace vesk::testing

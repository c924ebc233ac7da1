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

inline std::map<std::string, DirEntry> by_name(const std::vector<DirEntry>& entries) {
    std::map<std::string, DirEntry> out;
    for (const auto& e : entries) out.emplace(e.name, e);
    return out;
}

}  // namespace vesk::testing

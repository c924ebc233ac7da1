#include "platform_win/fs_win/fs_api.h"

#include <cwchar>

#include "platform_win/fs_win/handles.h"

namespace vesk::fs {
namespace {

class SystemSearch : public DirectorySearch {
public:
    SystemSearch(unique_find handle, const WIN32_FIND_DATAW& first)
        : handle_(std::move(handle)), data_(first) {}

    std::uint32_t next(FoundEntry& entry) override {
        if (!first_pending_) {
            if (!FindNextFileW(handle_.get(), &data_)) return GetLastError();
        }
        first_pending_ = false;
        entry.name = WidePathView(data_.cFileName, wcsnlen(data_.cFileName, MAX_PATH));
        entry.attributes = data_.dwFileAttributes;
        entry.logical_size = (std::uint64_t{data_.nFileSizeHigh} << 32) | data_.nFileSizeLow;
        entry.last_write =
            (std::uint64_t{data_.ftLastWriteTime.dwHighDateTime} << 32) | data_.ftLastWriteTime.dwLowDateTime;
        return 0;
    }

private:
    unique_find handle_;
    WIN32_FIND_DATAW data_;
    bool first_pending_ = true;
};

class SystemFsApi : public FsApi {
public:
    Result<std::unique_ptr<DirectorySearch>, std::uint32_t> open_search(
        const WidePath& pattern) const override {
        WIN32_FIND_DATAW data{};
        // Basic info skips the short 8.3 names; large fetch asks for bigger directory buffers.
        unique_find handle(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                            nullptr, FIND_FIRST_EX_LARGE_FETCH));
        if (!handle) return static_cast<std::uint32_t>(GetLastError());
        return std::unique_ptr<DirectorySearch>(std::make_unique<SystemSearch>(std::move(handle), data));
    }

    bool is_directory(const WidePath& path) const override {
        // Opening the path (rather than reading its attributes) follows links to their target.
        unique_file file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!file) return false;
        BY_HANDLE_FILE_INFORMATION info{};
        return GetFileInformationByHandle(file.get(), &info) &&
               (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    CompressedSizeAnswer compressed_size(const WidePath& extended_path) const override {
        DWORD high = 0;
        // A low part of 0xFFFFFFFF is also a valid size; only a fresh error code tells a failure.
        SetLastError(0);
        const DWORD low = GetCompressedFileSizeW(extended_path.c_str(), &high);
        return {low, high, GetLastError()};
    }

    std::optional<FileIdentity> identity(const WidePath& extended_path) const override {
        // No access rights are needed to read the identity, and backup semantics open folders too.
        unique_file file(CreateFileW(extended_path.c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!file) return std::nullopt;
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
        return FileIdentity{info.dwVolumeSerialNumber,
                            (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    }

    std::uint32_t local_drives() const override {
        const DWORD present = GetLogicalDrives();
        std::uint32_t local = 0;
        for (int letter = 0; letter < 26; ++letter) {
            if (!(present & (1u << letter))) continue;
            const wchar_t root[] = {static_cast<wchar_t>(L'A' + letter), L':', L'\\', L'\0'};
            const UINT type = GetDriveTypeW(root);
            if (type == DRIVE_FIXED || type == DRIVE_REMOVABLE || type == DRIVE_RAMDISK ||
                type == DRIVE_CDROM)
                local |= 1u << letter;
        }
        return local;
    }

    ClusterAnswer cluster_geometry(const WidePath& volume_root) const override {
        DWORD sectors = 0;
        DWORD bytes = 0;
        const bool ok = GetDiskFreeSpaceW(volume_root.c_str(), &sectors, &bytes, nullptr, nullptr);
        return {ok, sectors, bytes};
    }
};

}  // namespace

const FsApi& system_fs_api() {
    // Never destroyed, like every object a scan thread can reach: a cancelled scan may still be listing
    // while the process exits.
    static const SystemFsApi& api = *new SystemFsApi;
    return api;
}

}  // namespace vesk::fs

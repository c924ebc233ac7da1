#pragma once
// The system calls behind a listing, as a seam: the real ones call Windows; tests fabricate what
// Wine cannot produce (compressed, sparse, offline and placeholder files, access denied, UNC volumes).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/result.h"
#include "platform_win/fs_rules/path_forms.h"

namespace vesk::fs {

// One entry of a listing as the system reports it; `name` is valid until the next call of next().
struct FoundEntry {
    WidePathView name;
    std::uint32_t attributes = 0;
    std::uint64_t logical_size = 0;
    std::uint64_t last_write = 0;  // FILETIME ticks
};

class DirectorySearch {
public:
    virtual ~DirectorySearch() = default;
    // Fills in the next entry and returns 0, or returns the error code that ended the listing
    // (ERROR_NO_MORE_FILES at its end).
    virtual std::uint32_t next(FoundEntry& entry) = 0;
};

// GetCompressedFileSizeW's raw answer: both parts and the error read right after the call.
struct CompressedSizeAnswer {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::uint32_t error = 0;
};

// GetDiskFreeSpaceW's answer for the cluster size.
struct ClusterAnswer {
    bool succeeded = false;
    std::uint32_t sectors_per_cluster = 0;
    std::uint32_t bytes_per_sector = 0;
};

// What tells two paths of one file-system object apart from paths of two objects: the volume's serial
// number and the file's index on it.
struct FileIdentity {
    std::uint32_t volume_serial = 0;
    std::uint64_t file_index = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class FsApi {
public:
    virtual ~FsApi() = default;
    // A search over the NUL-terminated pattern, or the error code of the failed start.
    virtual Result<std::unique_ptr<DirectorySearch>, std::uint32_t> open_search(
        const WidePath& pattern) const = 0;
    // Whether the path names an existing directory, following links.
    virtual bool is_directory(const WidePath& path) const = 0;
    virtual CompressedSizeAnswer compressed_size(const WidePath& extended_path) const = 0;
    virtual ClusterAnswer cluster_geometry(const WidePath& volume_root) const = 0;
    // The identity of the object at the path, links followed; nothing when it cannot be opened.
    virtual std::optional<FileIdentity> identity(const WidePath& extended_path) const = 0;
    // The drive letters of local volumes (not network drives, which may take long to answer), bit 0
    // for A:.
    virtual std::uint32_t local_drives() const = 0;
};

// The calls into Windows.
const FsApi& system_fs_api();

}  // namespace vesk::fs

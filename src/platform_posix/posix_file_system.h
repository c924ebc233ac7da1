#pragma once
// The core's FileSystem on POSIX systems: one folder is opened once and its entries are measured
// relative to its descriptor. On-disk sizes come from st_blocks; symbolic links are listed (as files
// of their own size) and never followed.

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <string_view>

#include "core/file_system.h"

namespace vesk {

// Folders that are listed but never entered, ignoring ASCII case, as on Windows.
inline constexpr std::array<std::string_view, 3> SKIPPED_FOLDER_NAMES = {
    "System Volume Information", "$WinREAgent", "Config.Msi"};

bool is_skipped_folder_name(std::string_view name);

// The system calls a listing makes; a seam so that tests can make each of them fail with an errno.
// Every call reports failure as the system does: -1 or null, with errno set.
class PosixCalls {
public:
    virtual ~PosixCalls() = default;
    virtual int open_directory(const char* path) const;
    virtual DIR* open_dir_stream(int fd) const;  // takes ownership of fd on success
    virtual struct dirent* read_dir_entry(DIR* dir) const;
    virtual int stat_entry(int dir_fd, const char* name, struct stat* st) const;  // does not follow links
    virtual void close_dir_stream(DIR* dir) const;
};
const PosixCalls& system_posix_calls();

class PosixFileSystem : public FileSystem {
public:
    explicit PosixFileSystem(const PosixCalls& calls = system_posix_calls()) : calls_(calls) {}

    ReadDirResult read_dir(const PlatformPath& folder, const std::atomic<bool>& cancel) const override;
    std::string display_name(const PlatformPath& path) const override;
    bool is_protected_location(const PlatformPath& path) const override;

private:
    const PosixCalls& calls_;
};

// The folder's path joined with one name: a slash is inserted unless the folder already ends in one.
PlatformPath join_path(const PlatformPath& folder, std::string_view name);

}  // namespace vesk

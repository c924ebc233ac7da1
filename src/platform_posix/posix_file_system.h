#pragma once
// The core's FileSystem on POSIX systems: one folder is opened once and its entries are measured
// relative to its descriptor. On-disk sizes come from st_blocks; symbolic links are listed (as files
// of their own size) and never followed. A folder on another file system than the folder listing it
// (a mount point) is listed but, unless asked otherwise, not entered, as on Windows.

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_system.h"
#include "platform_posix/deep_folders.h"
#include "platform_posix/mount_table.h"

namespace vesk::posix {

// What a listing needs to know of one entry, without following it.
struct EntryStat {
    mode_t mode = 0;
    dev_t device = 0;
    std::uint64_t blocks = 0;   // 512-byte units
    std::int64_t modified = 0;  // last write, seconds since 1970 UTC
    bool mount_root = false;    // the root of a mount; false where the system cannot tell
};

// A folder's entries, read through its descriptor. On Linux they are read with getdents64 straight
// into a buffer that the thread keeps from one folder to the next: a DIR stream would cost two fcntl
// calls, an fstat and a 32 KB allocation for every folder, and a scan lists tens of thousands.
struct DirStream;

// The system calls a listing makes; a seam so that tests can make each of them fail with an errno.
// Every call reports failure as the system does: -1 or null, with errno set.
class PosixCalls {
public:
    virtual ~PosixCalls() = default;
    virtual int open_directory(const char* path) const;
    // `path` relative to the folder open as dir_fd (or to the working folder for AT_FDCWD).
    virtual int open_directory_at(int dir_fd, const char* path) const;
    virtual DirStream* open_dir_stream(int fd) const;  // takes ownership of fd on success
    // The next entry, valid until the next call; null at the end (errno untouched) or on failure.
    virtual const struct dirent* read_dir_entry(DirStream* dir) const;
    virtual int stat_entry(int dir_fd, const char* name, EntryStat* st) const;  // does not follow links
    virtual void close_dir_stream(DirStream* dir) const;
    static int stream_fd(const DirStream* dir) noexcept;
    // The mount table in the form of Linux's /proc/self/mountinfo; none where the system has no such
    // table or it cannot be read.
    virtual std::optional<std::string> read_mount_table() const;
};
const PosixCalls& system_posix_calls();

enum class MountPoints {
    Skipped,  // listed as folders the scan does not enter, so nothing below them is counted
    Entered,
};

// Mount points are told from the mount table as it was when the file system was made, with one
// lookup for each sub-folder that shares its name with a mount point; vesk-cli makes one per scan.
// Where there is no table, every sub-folder is looked up.
class PosixFileSystem : public FileSystem {
public:
    explicit PosixFileSystem(const PosixCalls& calls = system_posix_calls(),
                             MountPoints mount_points = MountPoints::Skipped);
    explicit PosixFileSystem(MountPoints mount_points)
        : PosixFileSystem(system_posix_calls(), mount_points) {}

    // A folder whose path is longer than the system takes in one call is opened in steps, so depth
    // has no limit. A folder that can be read but not searched fails as a whole, with its own path,
    // unless it is empty.
    ReadDirResult read_dir(const PlatformPath& folder, const std::atomic<bool>& cancel) const override;
    // The same listing, without keeping a name for each file.
    StagedListingResult stage_dir(const PlatformPath& folder, const std::atomic<bool>& cancel,
                                  FileCollector& files) const override;
    using FileSystem::stage_dir;
    std::string display_name(const PlatformPath& path) const override;
    bool is_protected_location(const PlatformPath& path) const override;

private:
    const PosixCalls& calls_;
    MountPoints mount_points_;
    std::optional<MountPointNames> mount_point_names_;  // none: every sub-folder may be one
    DeepFolders deep_;
};

}  // namespace vesk::posix

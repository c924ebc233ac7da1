#pragma once
// The Windows file system: folder listings with on-disk sizes, the names of scanned roots and the
// protected-location test, over the system's calls (or a seam in tests).

#include <atomic>
#include <cstdint>
#include <string>

#include "core/file_system.h"
#include "platform_win/fs_win/fs_api.h"

namespace vesk::fs {

class WinFileSystem : public FileSystem {
public:
    WinFileSystem() : api_(&system_fs_api()) {}
    // Listings through `api`, which must outlive this file system.
    explicit WinFileSystem(const FsApi& api) : api_(&api) {}

    ReadDirResult read_dir(const PlatformPath& folder, const std::atomic<bool>& cancel) const override;
    // The same listing, without converting or keeping each file's name.
    StagedListingResult stage_dir(const PlatformPath& folder, const std::atomic<bool>& cancel,
                                  FileCollector& files) const override;
    using FileSystem::stage_dir;
    std::string display_name(const PlatformPath& path) const override;
    // join_path on the folder's display form, as read_dir names its entries.
    JoinRule join_rule() const override;
    bool is_protected_location(const PlatformPath& path) const override;

private:
    const FsApi* api_;
};

// The cluster size of a volume root such as "C:\" or "\\server\share\", asked of the system once per
// root and process (a failure is kept like a success); DEFAULT_CLUSTER_SIZE when the system fails.
std::uint32_t cluster_size_for(const std::string& volume_root, const FsApi& api = system_fs_api());

}  // namespace vesk::fs
